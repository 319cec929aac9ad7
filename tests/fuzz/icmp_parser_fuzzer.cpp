// libFuzzer target: the ICMP answer parser on arbitrary bytes. Beyond
// memory safety (ASan/UBSan), it checks that only well-formed answers can
// ever match a probe, and only the probe of their own address, sequence
// and (for echo replies) data.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/icmp/icmp_parser.h"
#include "tests/fuzz/fuzz_input.h"

using namespace platform::icmp;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto in = fuzz_input::Decode(data, size);
  if (!in) return 0;
  const ParsedAnswer a = ParseAnswer(*in);
  const bool answer = a.kind == AnswerKind::EchoReply || a.kind == AnswerKind::Error;

  // An error always says where its request went; only echo replies carry
  // data, and those lie within the bytes received.
  if (a.kind == AnswerKind::Error && !a.quoted_destination) std::abort();
  if (a.kind != AnswerKind::EchoReply && !a.data.empty()) std::abort();
  if (!a.data.empty() && (a.data.data() < in->bytes.data() ||
                          a.data.data() + a.data.size() > in->bytes.data() + in->bytes.size()))
    std::abort();

  const IpAddress target = a.kind == AnswerKind::EchoReply ? a.sender
                           : a.quoted_destination       ? *a.quoted_destination
                                                        : fuzz_input::Source(in->family);
  const Probe same{a.id, a.seq, target, a.data};
  if (AnswersProbe(a, same) != answer) std::abort();
  if (answer) {
    if (a.sender.ToText().empty()) std::abort();
    // Another sequence never matches.
    Probe other = same;
    other.seq = static_cast<std::uint16_t>(a.seq + 1);
    if (AnswersProbe(a, other)) std::abort();
    // Nor a probe of another address.
    Probe elsewhere = same;
    elsewhere.target.bytes[3] ^= 1;
    if (AnswersProbe(a, elsewhere)) std::abort();
    if (a.kind == AnswerKind::EchoReply) {
      // An echo reply only comes from a packet of at least its header, and
      // only data of the same length, byte for byte, make it ours.
      if (in->bytes.size() < 8) std::abort();
      std::vector<std::uint8_t> longer(a.data.begin(), a.data.end());
      longer.push_back(0x37);
      Probe more = same;
      more.data = longer;
      if (AnswersProbe(a, more)) std::abort();
      if (!a.data.empty()) {
        Probe fewer = same;
        fewer.data = a.data.first(a.data.size() - 1);
        if (AnswersProbe(a, fewer)) std::abort();
        longer.pop_back();
        longer.back() ^= 0x80;
        Probe changed = same;
        changed.data = longer;
        if (AnswersProbe(a, changed)) std::abort();
      }
    }
  }
  return 0;
}
