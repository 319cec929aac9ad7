// Reads what an ICMP socket has for us, one message at a time and without
// waiting, into the form the packet parser takes.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/icmp/icmp_parser.h"
#include "platform/icmp/icmp_socket.h"

namespace platform::icmp {

class MessageReader {
 public:
  enum class Status { Got, Empty, Failed };

  MessageReader();

  // One message from the receive queue, or with error_queue from the
  // error queue (MSG_ERRQUEUE). Got: message() and arrival() describe it
  // until the next Read.
  Status Read(const IcmpSocket& socket, bool error_queue);

  const Received& message() const { return message_; }
  std::chrono::steady_clock::time_point arrival() const { return arrival_; }

 private:
  std::vector<std::uint8_t> data_;
  std::vector<std::uint8_t> control_;
  Received message_;
  std::chrono::steady_clock::time_point arrival_;
};

}  // namespace platform::icmp
