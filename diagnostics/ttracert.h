// The traceroute worker: one traceroute, off the main thread. A first echo
// to the target at the client's TTL learns the target's address; then each
// hop gets three echoes with the hop number as TTL, one after the other,
// until the target answers, the hop limit is reached or the user cancels.
// Rows, the failure and the end go to the window by synchronised calls.
// It frees itself when the run is over.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/icmp/echo_client.h"
#include "platform/threads/thread.h"

class TTracert : public platform::Thread {
 public:
  TTracert() = default;

  // Inputs, written by the traceroute page before Start().
  std::string ServidorTracert;      // the server text as typed or chosen
  std::int32_t SaltosMaximos = 0;   // the highest hop number to probe
  bool ObtieneNombreTracert = false;

  std::unique_ptr<platform::EchoClient> ClientePing;  // lives only inside Execute
  std::string IPDestino;  // the address that answered the first echo

 protected:
  void Execute() override;

 private:
  void Recorre();  // first probe and hop loop
  // One hop probe at the current TTL, always to the server text.
  void Sonda(std::int32_t& tiempo, std::string& ip);
};
