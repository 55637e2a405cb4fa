// The drawing lock: recursive, a bounded wait, and a hand-over between threads.
#include "runtime/drawing_lock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace rastelle {
namespace {

using namespace std::chrono_literals;

TEST(RuntimeDrawingLock, TheHolderMayTakeItAgainAndOthersWait) {
  DrawingLock lock;
  lock.lock();
  ASSERT_TRUE(lock.try_lock());  // again, same thread
  ASSERT_TRUE(lock.try_lock_for(1ms));
  lock.unlock();
  lock.unlock();
  bool other_got_it = true;
  std::thread([&] { other_got_it = lock.try_lock_for(30ms); }).join();
  EXPECT_FALSE(other_got_it);  // still held once
  lock.unlock();
  std::thread([&] {
    other_got_it = lock.try_lock();
    if (other_got_it) lock.unlock();
  }).join();
  EXPECT_TRUE(other_got_it);
}

TEST(RuntimeDrawingLock, AWaiterGetsTheLockWhenItIsReleased) {
  DrawingLock lock;
  lock.lock();
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    got = lock.try_lock_for(5s);
    if (got) lock.unlock();
  });
  std::this_thread::sleep_for(20ms);
  lock.unlock();
  waiter.join();
  EXPECT_TRUE(got);
}

TEST(RuntimeDrawingLock, ExcludesOtherThreads) {
  DrawingLock lock;
  long counter = 0;  // guarded by the lock only
  auto work = [&] {
    for (int i = 0; i < 20000; ++i) {
      if (i % 2 == 0) {
        lock.lock();
      } else {
        while (!lock.try_lock_for(1ms)) {
        }
      }
      lock.lock();  // nested
      ++counter;
      lock.unlock();
      lock.unlock();
    }
  };
  std::thread a(work), b(work), c(work);
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(counter, 60000);
}

TEST(RuntimeDrawingLock, AWaiterIsNotLeftAsleepWhileTheHolderKeepsRetakingIt) {
  // The holder releases with a plain store when it sees no waiter; a waiter that marks the lock
  // just then is not woken by that release and must find the lock free by itself, however often
  // the holder takes it again without ever seeing the mark.
  DrawingLock lock;
  std::atomic<bool> stop{false};
  std::thread holder([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      lock.lock();
      lock.unlock();
    }
  });
  const auto end = std::chrono::steady_clock::now() + 400ms;
  int takes = 0;
  bool all_taken = true;
  std::chrono::steady_clock::duration longest{};
  while (std::chrono::steady_clock::now() < end && all_taken) {
    const auto start = std::chrono::steady_clock::now();
    all_taken = lock.try_lock_for(2s);
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
    if (all_taken) {
      ++takes;
      lock.unlock();
    }
  }
  stop = true;
  holder.join();
  EXPECT_TRUE(all_taken) << "after " << takes << " takes";
  EXPECT_GT(takes, 0);
  // A waiter left asleep waits for the whole 2 s; looking again by itself, it waits far less.
  EXPECT_LT(longest, 1s);
}

}  // namespace
}  // namespace rastelle
