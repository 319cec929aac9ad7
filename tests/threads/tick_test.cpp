/*
 * Checks that platform::GetTickCount64 follows real time in milliseconds: a 50 ms sleep moves it
 * by at least 50 and by less than 5000, and it never goes backwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/threads/tick.h"

TEST(Tick, MonotonicMillisecondsThatFollowTime) {
  const auto first = platform::GetTickCount64();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto second = platform::GetTickCount64();
  EXPECT_GE(second - first, 50);
  EXPECT_LT(second - first, 5000);
  EXPECT_GE(platform::GetTickCount64(), second);
}
