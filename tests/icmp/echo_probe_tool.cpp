// icmp_probe HOST COUNT [TTL]: COUNT probes of the echo client, one line
// each: PingTime, ReplyFrom (or "-"), ReplyError as a number. For the
// comparison with iputils ping in bench/icmp/.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/icmp/echo_client.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s HOST COUNT [TTL]\n", argv[0]);
    return 2;
  }
  platform::EchoClient c;
  c.Timeout = 2000;
  if (argc > 3) c.TTL = static_cast<std::uint8_t>(std::atoi(argv[3]));
  const int count = std::atoi(argv[2]);
  for (int i = 0; i < count; ++i) {
    c.Ping(argv[1]);
    std::printf("%d %s %d\n", c.PingTime, c.ReplyFrom.empty() ? "-" : c.ReplyFrom.c_str(),
                static_cast<int>(c.ReplyError));
  }
  return 0;
}
