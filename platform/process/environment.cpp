/*
 * Removes one variable from this process's environment, nothing else.
 */
#include "platform/process/environment.h"

#include <cstdlib>

namespace platform::process {

void RemoveKeyLogVariable() { unsetenv("SSLKEYLOGFILE"); }

}  // namespace platform::process
