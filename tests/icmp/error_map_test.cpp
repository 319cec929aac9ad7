// Every ICMP error answer to the kind the echo client reports.
#include "platform/icmp/error_map.h"

#include <gtest/gtest.h>

namespace {

using platform::TICMPError;
using platform::icmp::Family;
using platform::icmp::MapErrorAnswer;
using E = TICMPError;

// One table row: the family and ICMP type and code of an error, and the TICMPError it must map to.
struct Row {
  Family family;
  int type;
  int code;
  TICMPError want;
};

// Destination unreachable is type 3 for IPv4 and type 1 for ICMPv6. Every code from 0 up to 16
// (IPv4) or 8 (IPv6) is listed, and code 255 stands for the unlisted ones, which fall to
// IE_UnreachOther.
TEST(ErrorMap, DestinationUnreachableByCode) {
  const Row rows[] = {
      {Family::V4, 3, 0, E::IE_UnreachRoute},  {Family::V4, 3, 1, E::IE_UnreachAddr},
      {Family::V4, 3, 2, E::IE_UnreachOther},  {Family::V4, 3, 3, E::IE_UnreachPort},
      {Family::V4, 3, 4, E::IE_UnreachOther},  {Family::V4, 3, 5, E::IE_UnreachRoute},
      {Family::V4, 3, 6, E::IE_UnreachRoute},  {Family::V4, 3, 7, E::IE_UnreachAddr},
      {Family::V4, 3, 8, E::IE_UnreachOther},  {Family::V4, 3, 9, E::IE_UnreachAdmin},
      {Family::V4, 3, 10, E::IE_UnreachAdmin}, {Family::V4, 3, 11, E::IE_UnreachRoute},
      {Family::V4, 3, 12, E::IE_UnreachAddr},  {Family::V4, 3, 13, E::IE_UnreachAdmin},
      {Family::V4, 3, 14, E::IE_UnreachAdmin}, {Family::V4, 3, 15, E::IE_UnreachAdmin},
      {Family::V4, 3, 16, E::IE_UnreachOther}, {Family::V4, 3, 255, E::IE_UnreachOther},
      {Family::V6, 1, 0, E::IE_UnreachRoute},  {Family::V6, 1, 1, E::IE_UnreachAdmin},
      {Family::V6, 1, 2, E::IE_UnreachRoute},  {Family::V6, 1, 3, E::IE_UnreachAddr},
      {Family::V6, 1, 4, E::IE_UnreachPort},   {Family::V6, 1, 5, E::IE_UnreachAdmin},
      {Family::V6, 1, 6, E::IE_UnreachAdmin},  {Family::V6, 1, 7, E::IE_UnreachRoute},
      {Family::V6, 1, 8, E::IE_UnreachOther},  {Family::V6, 1, 255, E::IE_UnreachOther},
  };
  for (const Row& r : rows) {
    // The message names family, type and code, so a failing row can be found in the table.
    EXPECT_EQ(MapErrorAnswer(r.family, r.type, r.code), r.want)
        << (r.family == Family::V4 ? "IPv4" : "IPv6") << " type " << r.type << " code " << r.code;
  }
}

// Time exceeded is type 11 for IPv4 and 3 for ICMPv6, and both codes map to IE_TTLExceed. The
// IE_Other rows use the other family's unreachable and time-exceeded numbers, plus types that name
// no error the client reports.
TEST(ErrorMap, TimeExceededAndTheRest) {
  const Row rows[] = {
      {Family::V4, 11, 0, E::IE_TTLExceed}, {Family::V4, 11, 1, E::IE_TTLExceed},
      {Family::V6, 3, 0, E::IE_TTLExceed},  {Family::V6, 3, 1, E::IE_TTLExceed},
      // The same numbers mean other things in the other family.
      {Family::V4, 1, 0, E::IE_Other},      {Family::V6, 11, 0, E::IE_Other},
      {Family::V4, 4, 0, E::IE_Other},      {Family::V4, 12, 0, E::IE_Other},
      {Family::V6, 2, 0, E::IE_Other},      {Family::V6, 4, 0, E::IE_Other},
  };
  for (const Row& r : rows) {
    // The message names family, type and code, so a failing row can be found in the table.
    EXPECT_EQ(MapErrorAnswer(r.family, r.type, r.code), r.want)
        << (r.family == Family::V4 ? "IPv4" : "IPv6") << " type " << r.type << " code " << r.code;
  }
}

}  // namespace
