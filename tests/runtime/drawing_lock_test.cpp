// The drawing lock: recursive, a bounded wait, a hand-over between threads, and the bias of the
// thread that draws.
#include "runtime/drawing_lock.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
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

// Whether the kernel lets this process make all its threads pass a barrier, which the bias needs;
// where it does not, no lock is biased and the bias tests have nothing to check.
bool process_barrier_supported() {
  const long commands = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
  return commands > 0 && (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) != 0;
}

// Takes and releases the lock often enough in a row for the calling thread to be given the bias.
void take_in_a_row(DrawingLock& lock) {
  for (std::uint32_t i = 0; i <= DrawingLock::kFirstBiasRun; ++i) {
    lock.lock();
    lock.unlock();
  }
}

TEST(RuntimeDrawingLock, TheBiasedThreadAndARepainterExcludeEachOther) {
  if (!process_barrier_supported()) GTEST_SKIP() << "no membarrier here: no lock is biased";
  // The drawing thread earns the bias; a second thread takes the lock every 1.5 ms, as the
  // window thread does to repaint, and both check that nobody else is inside.
  DrawingLock lock;
  take_in_a_row(lock);
  ASSERT_TRUE(lock.biased_to_calling_thread());
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false}, stop{false};
  const auto enter = [&] {
    if (inside.fetch_add(1) != 0) overlap = true;
  };
  const auto leave = [&] { inside.fetch_sub(1); };
  std::atomic<int> repaints{0};
  std::thread repainter([&] {
    lock.never_bias_this_thread();
    while (!stop) {
      lock.lock();
      enter();
      ++repaints;
      leave();
      lock.unlock();
      std::this_thread::sleep_for(1500us);  // revokes spaced enough for the bias to stay
    }
  });
  // Draws until the repainter has come in 50 times (a loaded machine gives it fewer turns than
  // an idle one), for at most 20 s.
  long takes = 0;
  for (const auto end = std::chrono::steady_clock::now() + 20s;
       repaints.load() < 50 && std::chrono::steady_clock::now() < end;) {
    for (int i = 0; i < 1000; ++i, ++takes) {
      lock.lock();
      if (i % 3 == 0) {
        lock.lock();  // nested
        lock.unlock();
      }
      enter();
      leave();
      lock.unlock();
    }
  }
  stop = true;
  repainter.join();
  EXPECT_FALSE(overlap);
  EXPECT_GE(repaints.load(), 50);
  EXPECT_TRUE(lock.biased_to_calling_thread());  // revokes that far apart keep the bias
}

TEST(RuntimeDrawingLock, ThreadsTakingItByTurnsStayExcludedWhenTheBiasIsWithdrawn) {
  // A second drawing thread revokes the bias on nearly every take; the bias is withdrawn and
  // given back only after ever longer runs, and the two stay excluded throughout.
  DrawingLock lock;
  take_in_a_row(lock);
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false};
  long counter = 0;  // guarded by the lock only
  std::atomic<int> started{0};
  auto work = [&] {
    ++started;
    while (started < 2) {
    }
    // Until the two have taken it 20000 times together (at most 20 s on a starved machine).
    const auto end = std::chrono::steady_clock::now() + 20s;
    for (bool done = false; !done && std::chrono::steady_clock::now() < end;) {
      lock.lock();
      if (inside.fetch_add(1) != 0) overlap = true;
      done = ++counter >= 20000;
      inside.fetch_sub(1);
      lock.unlock();
    }
  };
  std::thread other(work);
  work();
  other.join();
  EXPECT_FALSE(overlap);
  EXPECT_GE(counter, 20000);
}

TEST(RuntimeDrawingLock, AWaitForTheBiasedHolderRunsOutAndLeavesTheLockUsable) {
  if (!process_barrier_supported()) GTEST_SKIP() << "no membarrier here: no lock is biased";
  DrawingLock lock;
  take_in_a_row(lock);
  ASSERT_TRUE(lock.biased_to_calling_thread());
  lock.lock();  // held the biased way
  bool got = true;
  std::thread([&] { got = lock.try_lock_for(30ms); }).join();
  EXPECT_FALSE(got);
  lock.unlock();
  // The timed-out revoke left nothing behind: the holder takes it again at once, and so does
  // another thread.
  ASSERT_TRUE(lock.try_lock());
  lock.unlock();
  std::thread([&] {
    got = lock.try_lock_for(1s);
    if (got) lock.unlock();
  }).join();
  EXPECT_TRUE(got);
  ASSERT_TRUE(lock.try_lock());
  lock.unlock();
}

}  // namespace
}  // namespace rastelle
