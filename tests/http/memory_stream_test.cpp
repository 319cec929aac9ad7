/*
 * Checks that a memory stream overwrites bytes at its position without changing its size, and
 * grows only by as much as a write runs past the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/http/memory_stream.h"

TEST(MemoryStream, WritesLandAtThePositionAndGrowOnlyPastTheEnd) {
  platform::MemoryStream s;
  s.SetSize(8);
  EXPECT_EQ(s.Size(), 8);
  EXPECT_EQ(s.Position(), 0);
  s.Write("abcd", 4);
  EXPECT_EQ(s.Position(), 4);
  EXPECT_EQ(s.Seek(2), 2);
  s.Write("XY", 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Data()), 4), "abXY");
  EXPECT_EQ(s.Size(), 8);
  s.Seek(6);
  s.Write("1234", 4);  // passes the end by 2
  // The write starts at 6 and is 4 bytes long, so it ends at 10 and the size goes from 8 to 10.
  EXPECT_EQ(s.Size(), 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Data()) + 6, 4), "1234");
  EXPECT_EQ(s.Seek(0), 0);
}
