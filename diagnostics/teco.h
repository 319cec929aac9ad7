// The ping worker: one run of the ping test, off the main thread. It probes
// the server text NumeroTests times, one probe after the other, and hands
// every row, a failure or a cancel, and the end of the run to the window by
// synchronised calls. It frees itself when the run is over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/icmp/echo_client.h"
#include "platform/threads/thread.h"

class TEco : public platform::Thread {
 public:
  TEco() = default;

  // Inputs, written by the ping page before Start(); the worker only reads them.
  std::string ServidorEco;  // the server text as it stood at the start, unaltered
  std::unique_ptr<platform::EchoClient> ClientePing;  // lives only inside Execute
  std::int32_t NumeroTests = 0;

 protected:
  void Execute() override;

 private:
  void Sondea();  // the probe loop; leaves at its end, a failure or a cancel
};
