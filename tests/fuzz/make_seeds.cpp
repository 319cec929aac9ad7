// Writes the fuzzer's seed corpus into the folder given: valid answers,
// edge cases and malformed packets, one file each.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/fuzz/fuzz_input.h"
#include "tests/icmp/packet_forge.h"

using namespace forge;
using platform::icmp::SocketKind;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  int n = 0;
  // Each file name starts with a running number, such as "1-raw4-reply", so names are unique and
  // sort in order. Encode writes the control-data length as one byte, so ee must stay under 256
  // bytes for Decode to read back what was written. A failed open also leaves the stream bad, so
  // the check after the write catches it too.
  auto seed = [&](const char* name, SocketKind kind, Family f, bool from, std::optional<Bytes> ee, const Bytes& p) {
    std::ofstream out(dir + "/" + std::to_string(++n) + "-" + name, std::ios::binary);
    const Bytes b = fuzz_input::Encode(kind, f, from, ee, p);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!out) {
      std::perror(name);
      std::exit(1);
    }
  };
  const std::string me4 = "198.18.0.1", srv4 = "198.19.0.1", r4 = "198.18.2.2";
  const std::string me6 = "2001:db8:0:1::1", srv6 = "2001:db8:ff::1", r6 = "2001:db8:0:3::2";
  // Both requests share id 0x4242 and sequence 1, so the replies and quotes built from the same
  // values belong together.
  const Bytes req4 = Request(Family::V4, 0x4242, 1), req6 = Request(Family::V6, 0x4242, 1);
  // Only the first 8 bytes of the request, its ICMP header with no data, for quotes that carry
  // just the header.
  const Bytes head4(req4.begin(), req4.begin() + 8);
  const auto raw = SocketKind::Raw, dgram = SocketKind::Datagram;

  // Valid answers.
  seed("raw4-reply", raw, Family::V4, true, {}, V4Packet(srv4, me4, 1, Reply(Family::V4, 0x4242, 1)));
  seed("raw4-ttl", raw, Family::V4, true, {},
       V4Packet(r4, me4, 1, Icmp(Family::V4, 11, 0, 0, 0, V4Packet(me4, srv4, 1, head4))));
  seed("raw4-prohibit-options", raw, Family::V4, true, {},
       V4Packet(r4, me4, 1, Icmp(Family::V4, 3, 13, 0, 0, V4Packet(me4, srv4, 1, req4, 2)), 1));
  seed("raw6-reply", raw, Family::V6, true, {}, Reply(Family::V6, 0x4242, 1));
  seed("raw6-ttl-ext", raw, Family::V6, true, {},
       Icmp(Family::V6, 3, 0, 0, 0, V6Packet(me6, srv6, 0, Cat(Cat(Ext8(44), Ext8(58, 1)), req6))));
  seed("dgram4-reply", dgram, Family::V4, true, {}, Reply(Family::V4, 7, 1));
  seed("dgram4-queued", dgram, Family::V4, true, ExtendedError(kOriginIcmp, 3, 1, r4), req4);
  seed("dgram6-queued", dgram, Family::V6, true, ExtendedError(kOriginIcmp6, 1, 1, r6), req6);
  // Edge cases.
  seed("raw4-redirect", raw, Family::V4, true, {},
       V4Packet(r4, me4, 1, Icmp(Family::V4, 5, 1, 0, 0, V4Packet(me4, srv4, 1, head4))));
  seed("raw4-later-fragment", raw, Family::V4, true, {},
       V4Packet(r4, me4, 1, Icmp(Family::V4, 11, 1, 0, 0, V4Packet(me4, srv4, 1, head4, 0, 0x20))));
  seed("raw6-esp", raw, Family::V6, true, {}, Icmp(Family::V6, 1, 0, 0, 0, V6Packet(me6, srv6, 50, Bytes(8, 0))));
  seed("dgram4-local", dgram, Family::V4, true, ExtendedError(kOriginLocal, 0, 0, me4), req4);
  // Without a source address and with an empty offender, Decode leaves from unset.
  seed("dgram6-no-offender", dgram, Family::V6, false, ExtendedError(kOriginIcmp6, 3, 0, ""), req6);
  Bytes short_reply = Reply(Family::V6, 0x4242, 1);
  // Dropping the last data byte makes the reply's data one byte shorter than the request's.
  short_reply.pop_back();
  seed("raw6-reply-short-data", raw, Family::V6, true, {}, short_reply);
  Bytes changed_reply = Reply(Family::V4, 7, 1);
  // Flips the low four bits of one byte of the reply.
  changed_reply[30] ^= 0x0f;
  seed("dgram4-reply-changed-data", dgram, Family::V4, true, {}, changed_reply);
  // An echo reply that is only its 8-byte header.
  seed("dgram4-reply-no-data", dgram, Family::V4, true, {}, Icmp(Family::V4, 0, 0, 7, 1, Bytes()));
  seed("raw6-later-fragment", raw, Family::V6, true, {},
       Icmp(Family::V6, 3, 0, 0, 0, V6Packet(me6, srv6, 44, Cat(Ext8(58, 5 << 3), req6))));
  seed("dgram4-queued-no-destination", dgram, Family::V4, false, ExtendedError(kOriginIcmp, 11, 0, r4), req4);
  // Malformed.
  Bytes v6quote = V4Packet(me4, srv4, 1, req4);
  // Sets the version nibble of the quoted IPv4 header to 6 while keeping a header length of 5
  // words.
  v6quote[0] = 0x65;
  seed("raw4-quote-version-6", raw, Family::V4, true, {}, V4Packet(r4, me4, 1, Icmp(Family::V4, 11, 0, 0, 0, v6quote)));
  Bytes v4quote = V6Packet(me6, srv6, 58, req6);
  // Sets the first byte of the quoted IPv6 header so that its version nibble reads 4.
  v4quote[0] = 0x40;
  seed("raw6-quote-version-4", raw, Family::V6, true, {}, Icmp(Family::V6, 3, 0, 0, 0, v4quote));
  Bytes bad = V4Packet(srv4, me4, 1, Reply(Family::V4, 0x4242, 1));
  bad[30] ^= 1;
  seed("raw4-bad-checksum", raw, Family::V4, true, {}, bad);
  Bytes cut = V4Packet(srv4, me4, 1, Reply(Family::V4, 0x4242, 1));
  // Truncated to 27 bytes.
  cut.resize(27);
  seed("raw4-cut", raw, Family::V4, true, {}, cut);
  Bytes ihl = V4Packet(srv4, me4, 1, Reply(Family::V4, 0x4242, 1));
  // Version 4 with a header length field of 15, that is 60 bytes claimed for the header.
  ihl[0] = 0x4f;
  seed("raw4-ihl", raw, Family::V4, true, {}, ihl);
  Bytes longext = Ext8(58);
  // The second byte is the extension's length in 8-byte units beyond the first 8, so 255 claims
  // (255 + 1) × 8 = 2048 bytes, far past the packet.
  longext[1] = 255;
  seed("raw6-long-ext", raw, Family::V6, true, {},
       Icmp(Family::V6, 1, 0, 0, 0, V6Packet(me6, srv6, 60, Cat(longext, req6))));
  // Ten bytes of value 2 as the control data, rather than a record from ExtendedError.
  seed("dgram4-short-ee", dgram, Family::V4, true, Bytes(10, 2), req4);
  // Encodes as a single flags byte of 0: a datagram IPv4 socket with no source, no control data
  // and an empty packet.
  seed("empty", dgram, Family::V4, false, {}, Bytes());
  return 0;
}
