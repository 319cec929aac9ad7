#pragma once
#include "platform/threads/thread.h"

// Download worker of the speed test.
class TDescarga : public platform::Thread {
 protected:
  void Execute() override {}
};
