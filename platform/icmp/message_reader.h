// Reads what an ICMP socket has for us, one message at a time and without
// waiting, into the form the packet parser takes.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/icmp/arrival_time.h"
#include "platform/icmp/icmp_parser.h"
#include "platform/icmp/icmp_socket.h"

namespace platform::icmp {

class MessageReader {
 public:
  enum class Status { Got, Empty, Failed };

  MessageReader();

  // One message from the receive queue, or with error_queue from the
  // error queue (MSG_ERRQUEUE). Got: message(), kernel_stamp() and
  // read_at() describe it until the next Read.
  Status Read(const IcmpSocket& socket, bool error_queue);

  const Received& message() const { return message_; }
  // The kernel's receive stamp (SO_TIMESTAMPNS, wall clock), when the
  // message carried one; both queues do.
  std::optional<std::chrono::nanoseconds> kernel_stamp() const { return kernel_stamp_; }
  // Both clocks, read as soon as recvmsg() returned.
  const ClockPair& read_at() const { return read_at_; }

 private:
  std::vector<std::uint8_t> data_;
  std::vector<std::uint8_t> control_;
  Received message_;
  std::optional<std::chrono::nanoseconds> kernel_stamp_;
  ClockPair read_at_;
};

}  // namespace platform::icmp
