// Ends the program while a worker waits in Synchronize for a main thread
// that never serves it. The program must still end at once: nothing of the
// thread layer (its shared state, its dispatcher) may wait for that worker
// at exit. Exit code 0 when main returned normally.
#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/threads/thread.h"

namespace {

std::atomic<bool> waiting{false};

class Blocked : public platform::Thread {
 protected:
  void Execute() override {
    waiting = true;
    Synchronize([] {});  // never served: main runs no event loop
  }
};

// Reachable to the end, never freed (freeing would wait for it).
Blocked* worker = nullptr;

}  // namespace

int main(int argc, char** argv) {
  {
    QCoreApplication app(argc, argv);
    worker = new Blocked;
    if (!worker->Start()) return 2;
    while (!waiting.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }  // the application object (and the dispatcher) go first
  return 0;
}
