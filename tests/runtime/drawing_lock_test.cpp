// The drawing lock: recursive, a bounded wait, and a hand-over between threads.
#include "runtime/drawing_lock.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rastelle
