// Ends the program while workers wait in Synchronize for a main thread
// that never serves them: one asked while the application object existed,
// one after it was gone (its call must not run at all, least of all on the
// worker). The program must still end at once: nothing of the thread layer
// (its shared state, its dispatcher) may wait for them at exit.
// Exit code 0 when all of that held.
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/threads/thread.h"

namespace {

class Blocked : public platform::Thread {
 public:
  std::atomic<bool> waiting{false};
  std::atomic<bool> ran{false};

 protected:
  void Execute() override {
    waiting = true;
    Synchronize([this] { ran = true; });  // never served
  }
};

// Reachable to the end, never freed (freeing would wait for them).
Blocked* before = nullptr;
Blocked* after = nullptr;

void startAndWaitUntilWaiting(Blocked*& worker) {
  worker = new Blocked;
  if (!worker->Start()) std::exit(2);
  while (!worker->waiting.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

int main(int argc, char** argv) {
  {
    QCoreApplication app(argc, argv);
    startAndWaitUntilWaiting(before);  // main runs no event loop
  }  // the application object (and the dispatcher) go first
  startAndWaitUntilWaiting(after);
  return before->ran.load() || after->ran.load() ? 3 : 0;
}
