// The row texts and the hop-address rule, as tables.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "diagnostics/textos_filas.h"

namespace {

// TextoTiempo is checked across the whole int32 range: only -1 becomes "*", and every other value,
// negatives included, is printed as its decimal digits, so -2 and INT32_MIN show as plain numbers.
TEST(RowTexts, RoundTripTime) {
  const struct {
    std::int32_t ms;
    const char* text;
  } cases[] = {
      {-1, "*"}, {0, "0"}, {23, "23"}, {2000, "2000"}, {-2, "-2"},
      {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"},
  };
  // Each failing case is labelled with its input, since the loop alone would not show which row
  // failed.
  for (const auto& c : cases) EXPECT_EQ(TextoTiempo(c.ms), c.text) << c.ms;
}

// With names off the column reads "---" whatever name is passed. With names on, an empty name
// gives "No Responde" and any other text, even a bare address, is shown as given.
TEST(RowTexts, PingServerColumn) {
  const struct {
    bool names;
    const char* name;
    const char* text;
  } cases[] = {
      {false, "", "---"},
      {false, "server.lab", "---"},  // whatever the name holds
      {true, "", "No Responde"},
      {true, "server.lab", "server.lab"},
      {true, "198.18.0.9", "198.18.0.9"},  // an address without a name
  };
  for (const auto& c : cases) EXPECT_EQ(TextoNombrePing(c.names, c.name), c.text) << c.names << " " << c.name;
}

TEST(HopAddress, FirstUsableAnswer) {
  const struct {
    const char* ip1;
    const char* ip2;
    const char* ip3;
    const char* hop;
  } cases[] = {
      {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.1"},
      {"", "10.0.0.2", "10.0.0.3", "10.0.0.2"},
      {"0.0.0.0", "10.0.0.2", "", "10.0.0.2"},
      {"", "0.0.0.0", "2001:db8::1", "2001:db8::1"},
      {"", "", "", ""},                       // a silent hop has no address
      {"0.0.0.0", "0.0.0.0", "0.0.0.0", ""},
      {"", "0.0.0.0", "", ""},
      {"0.0.0.00", "", "", "0.0.0.00"},       // only exactly "0.0.0.0" is no address
      {"::", "", "", "::"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DireccionSalto(c.ip1, c.ip2, c.ip3), c.hop) << c.ip1 << "|" << c.ip2 << "|" << c.ip3;
}

TEST(HopAddress, TargetReached) {
  const struct {
    const char* hop;
    const char* target;
    bool reached;
  } cases[] = {
      {"198.18.0.9", "198.18.0.9", true},
      {"198.18.0.1", "198.18.0.9", false},
      {"2001:db8::9", "2001:db8::9", true},
      {"", "198.18.0.9", false},
      {"", "", false},  // no address never counts as the target
      {"198.18.0.9", "198.18.0.90", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DestinoAlcanzado(c.hop, c.target), c.reached) << c.hop << "|" << c.target;
}

}  // namespace
