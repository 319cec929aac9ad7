// icmp_probe HOST COUNT [TTL [INTERVAL_MS]]: COUNT probes of the echo
// client, one line each: PingTime, ReplyFrom (or "-"), ReplyError as a
// number. INTERVAL_MS apart from start to start (default 0: one right after
// the other). For the comparison with iputils in bench/icmp/.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/icmp/echo_client.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s HOST COUNT [TTL [INTERVAL_MS]]\n", argv[0]);
    return 2;
  }
  platform::EchoClient c;
  c.Timeout = 2000;
  if (argc > 3) c.TTL = static_cast<std::uint8_t>(std::atoi(argv[3]));
  const auto interval = std::chrono::milliseconds(argc > 4 ? std::atoi(argv[4]) : 0);
  const int count = std::atoi(argv[2]);
  auto next = std::chrono::steady_clock::now();
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_until(next);
    next += interval;
    c.Ping(argv[1]);
    std::printf("%d %s %d\n", c.PingTime, c.ReplyFrom.empty() ? "-" : c.ReplyFrom.c_str(),
                static_cast<int>(c.ReplyError));
    std::fflush(stdout);
  }
  return 0;
}
