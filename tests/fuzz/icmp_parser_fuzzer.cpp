// libFuzzer target: the ICMP answer parser on arbitrary bytes. Beyond
// memory safety (ASan/UBSan), it checks that only well-formed answers can
// ever match a probe.
#include <cstdint>
#include <cstdlib>

#include "platform/icmp/icmp_parser.h"
#include "tests/fuzz/fuzz_input.h"

using namespace platform::icmp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto in = fuzz_input::Decode(data, size);
  if (!in) return 0;
  const ParsedAnswer a = ParseAnswer(*in);
  const bool answer = a.kind == AnswerKind::EchoReply || a.kind == AnswerKind::Error;

  Probe same{a.id, a.seq, a.quoted_destination ? *a.quoted_destination : fuzz_input::Source(in->family)};
  if (AnswersProbe(a, same) != answer) std::abort();
  if (answer) {
    if (a.sender.ToText().empty()) std::abort();
    // Another sequence never matches.
    Probe other = same;
    other.seq = static_cast<std::uint16_t>(a.seq + 1);
    if (AnswersProbe(a, other)) std::abort();
    // An echo reply only comes from a packet of at least its header.
    if (a.kind == AnswerKind::EchoReply && in->bytes.size() < 8) std::abort();
  }
  return 0;
}
