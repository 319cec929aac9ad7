// Start-up: the process settled first, then the application object, the one
// main window and the event loop.
#include <cstdio>

#include "app/program.h"
#include "platform/process/capabilities.h"
#include "platform/process/environment.h"
#include "platform/process/secure_execution.h"

namespace {

// Runs from the executable's pre-initialisation array: after the dynamic
// loader, before the initialiser of any shared library, some of which read
// the environment already (GnuTLS, glvnd, OpenSSL's CPU probe).
void RefuseRaisedStart(int, char**, char**) { platform::process::RefuseSecureExecution(); }

[[gnu::used, gnu::section(".preinit_array")]] void (*const kRefuseRaisedStart)(int, char**, char**) =
    &RefuseRaisedStart;

}  // namespace

int main(int argc, char** argv) {
  // Before any thread: capabilities belong to each thread, and every thread
  // started later copies these.
  if (!platform::process::KeepOnlyNetRaw()) {
    std::fputs("tarvex: could not give up the capabilities it was started with\n", stderr);
    return 1;
  }
  platform::process::RemoveKeyLogVariable();
  runProgram(argc, argv);
}
