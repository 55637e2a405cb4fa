// The window thread's wake-ups, both kinds: a wake from any thread ends the wait in progress or
// the next one and is used up by it; a ready descriptor ends a wait and is marked; the time runs
// out when nothing comes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/display/thread_wake.h"

namespace rastelle::testing {
namespace {

using Clock = std::chrono::steady_clock;
using display::ThreadWake;
using display::WaitDescriptor;

struct WakeKind {
  const char* name;
  std::unique_ptr<ThreadWake> (*make)();
};

class ThreadWakeTest : public ::testing::TestWithParam<WakeKind> {
 protected:
  void SetUp() override {
    wake_ = GetParam().make();
    ASSERT_NE(wake_, nullptr);
  }

  // How long a wait with these descriptors and this limit took.
  Clock::duration timed_wait(std::span<WaitDescriptor> descriptors, int timeout_ms) {
    const Clock::time_point start = Clock::now();
    wake_->wait(descriptors, timeout_ms);
    return Clock::now() - start;
  }

  std::unique_ptr<ThreadWake> wake_;
};

constexpr auto kPrompt = std::chrono::seconds(2);  // far above any scheduling delay

TEST_P(ThreadWakeTest, AWakeBeforeTheWaitEndsItAndIsUsedUp) {
  for (int i = 0; i < 100; ++i)
    wake_->wake();  // many wakes are one
  EXPECT_LT(timed_wait({}, 10000), kPrompt);
  EXPECT_GE(timed_wait({}, 40), std::chrono::milliseconds(40));
}

TEST_P(ThreadWakeTest, AWakeFromAnotherThreadEndsAWaitWithoutLimit) {
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    wake_->wake();
  });
  const Clock::time_point start = Clock::now();
  wake_->wait({}, -1);
  const Clock::duration took = Clock::now() - start;
  waker.join();
  EXPECT_LT(took, kPrompt);
}

TEST_P(ThreadWakeTest, AReadableDescriptorEndsTheWaitAndIsMarked) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  WaitDescriptor descriptors[2] = {{-1}, {ends[0]}};
  EXPECT_GE(timed_wait(descriptors, 40), std::chrono::milliseconds(40));
  EXPECT_FALSE(descriptors[1].ready);
  ASSERT_EQ(write(ends[1], "x", 1), 1);
  EXPECT_LT(timed_wait(descriptors, 10000), kPrompt);
  EXPECT_FALSE(descriptors[0].ready);
  EXPECT_TRUE(descriptors[1].ready);
  close(ends[1]);
  close(ends[0]);
}

TEST_P(ThreadWakeTest, AHungUpDescriptorCountsAsReady) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[1]);
  WaitDescriptor descriptor{ends[0]};
  EXPECT_LT(timed_wait({&descriptor, 1}, 10000), kPrompt);
  EXPECT_TRUE(descriptor.ready);
  close(ends[0]);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ThreadWakeTest,
                         ::testing::Values(WakeKind{"descriptor", display::make_descriptor_wake},
                                           WakeKind{"signal", display::make_signal_wake}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rastelle::testing
