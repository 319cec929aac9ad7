// The real program with one extra thread that never ends and is never
// joined, as a test worker stuck in its work would be. Had the program's
// end run the normal exit path, this thread's destructor would abort the
// process (std::terminate for a joinable thread); ending right at the close
// gives exit code 0.
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/program.h"

namespace {

std::mutex gate;
std::condition_variable never;
std::thread stuck;

}  // namespace

int main(int argc, char** argv) {
  stuck = std::thread([] {
    std::unique_lock<std::mutex> lock(gate);
    never.wait(lock, [] { return false; });
  });
  runProgram(argc, argv);
}
