// Life cycle of platform::Thread: suspended creation, start, freeing by the
// owner (which waits) and self-freeing.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/threads/thread.h"
#include "platform/threads/tick.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> destroyed{0};

// Plain (non-atomic) fields on purpose: the sanitizers check that Start and
// the free order them.
class Probe : public platform::Thread {
 public:
  using Thread::Thread;
  ~Probe() override {
    destroyed.fetch_add(1);
    if (outputAtDestruction != nullptr) *outputAtDestruction = output;
  }

  int input = 0;
  int output = 0;
  std::atomic<bool> ran{false};
  std::chrono::milliseconds workFor{0};
  bool untilTerminated = false;
  std::string text;  // a derived member Execute still uses at its very end
  int* result = nullptr;
  int* outputAtDestruction = nullptr;

 protected:
  void Execute() override {
    ran.store(true);
    if (untilTerminated)
      while (!Terminated()) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(workFor);
    output = input * 2;
    text.assign(1000, 'x');
    if (result != nullptr) *result = output + static_cast<int>(text.size());
  }
};

bool waitUntil(const std::atomic<int>& value, int expected) {
  for (int i = 0; i < 5000 && value.load() != expected; ++i) std::this_thread::sleep_for(1ms);
  return value.load() == expected;
}

TEST(Thread, RunsNothingUntilStartAndSeesInputsWrittenBefore) {
  auto* t = new Probe;
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(t->ran.load());
  t->input = 21;
  int result = 0;
  t->result = &result;
  ASSERT_TRUE(t->Start());
  delete t;
  EXPECT_EQ(result, 42 + 1000);
}

TEST(Thread, FreeWaitsUntilExecuteHasReturned) {
  int result = 0;
  auto* t = new Probe;
  t->input = 5;
  t->workFor = 150ms;
  t->result = &result;
  int outputAtDestruction = -1;
  t->outputAtDestruction = &outputAtDestruction;
  ASSERT_TRUE(t->Start());
  delete t;  // Execute is still sleeping: the free must wait for it
  EXPECT_EQ(result, 10 + 1000);
  // ...before the derived destructor ran, not only before the base one.
  EXPECT_EQ(outputAtDestruction, 10);
}

TEST(Thread, FreeAsksForTermination) {
  int result = 0;
  auto* t = new Probe;
  t->untilTerminated = true;
  t->result = &result;
  ASSERT_TRUE(t->Start());
  EXPECT_FALSE(t->Terminated());
  delete t;  // returns only because the free set Terminated
  EXPECT_EQ(result, 1000);
}

TEST(Thread, NeverStartedIsFreedAtOnceWithoutRunning) {
  destroyed = 0;
  auto* t = new Probe;
  t->workFor = 10s;
  const auto before = platform::GetTickCount64();
  delete t;
  EXPECT_LT(platform::GetTickCount64() - before, 1000);
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(Thread, SelfFreeingDeletesItselfAfterExecute) {
  destroyed = 0;
  int result = 0;
  auto* t = new Probe;
  t->SetFreeOnTerminate(true);
  EXPECT_TRUE(t->FreeOnTerminate());
  t->input = 3;
  t->workFor = 20ms;
  t->result = &result;
  ASSERT_TRUE(t->Start());
  ASSERT_TRUE(waitUntil(destroyed, 1));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(destroyed.load(), 1);  // exactly once
}

TEST(Thread, ManySelfFreeingThreadsEachFreeThemselvesOnce) {
  destroyed = 0;
  for (int i = 0; i < 20; ++i) {
    auto* t = new Probe;
    t->SetFreeOnTerminate(true);
    ASSERT_TRUE(t->Start());
  }
  EXPECT_TRUE(waitUntil(destroyed, 20));
}

TEST(Thread, StartsOnlyOnce) {
  auto* t = new Probe;
  ASSERT_TRUE(t->Start());
  EXPECT_FALSE(t->Start());
  delete t;
}

// The thread gets the stack it was created with, not the system's default
// thread stack (8 MiB here): a size above that shows the request was used.
// glibc may hand out a larger cached stack, never a smaller one.
class StackSize : public platform::Thread {
 public:
  using Thread::Thread;
  std::atomic<std::size_t> size{0};

 protected:
  void Execute() override {
    pthread_attr_t attr;
    std::size_t s = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstacksize(&attr, &s);
      pthread_attr_destroy(&attr);
    }
    size.store(s);
  }
};

TEST(Thread, StackSizeIsTheRequestedOne) {
  EXPECT_EQ(platform::Thread::kDefaultStackSize, 4u * 1024u * 1024u);
  for (std::size_t wanted : {platform::Thread::kDefaultStackSize, std::size_t{32} << 20}) {
    auto* t = new StackSize(wanted);
    ASSERT_TRUE(t->Start());
    t->WaitFor();
    EXPECT_GE(t->size.load(), wanted);
    delete t;
  }
}

struct StartFailureCase {
  const char* name;
  std::size_t stackSize;
};

class ThreadStartFailure : public testing::TestWithParam<StartFailureCase> {};

TEST_P(ThreadStartFailure, ReturnsFalseAndRunsNothing) {
  for (bool selfFreeing : {false, true}) {
    destroyed = 0;
    auto* t = new Probe(GetParam().stackSize);
    t->SetFreeOnTerminate(selfFreeing);
    EXPECT_FALSE(t->Start());
    std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(t->ran.load());
    EXPECT_EQ(destroyed.load(), 0);  // the caller still owns it
    delete t;
    EXPECT_EQ(destroyed.load(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, ThreadStartFailure,
    testing::Values(StartFailureCase{"BelowTheSystemMinimum", 1},
                    StartFailureCase{"MoreThanTheAddressSpace", std::size_t{1} << 62}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
