// The drawing lock of a window: recursive (the thread holding it may take it again; each take is
// matched by one release) with a bounded wait. Drawing calls take it once per pixel in the loops
// programs write, so the usual case — one thread draws, the window thread repaints now and then —
// must cost next to nothing. It is taken one of two ways:
//
// - The shared way: one word holds the holder's token and a mark that someone may wait; one
//   compare-exchange takes it, a store or an exchange releases it. A waiter sleeps on a condition
//   variable. Natively the release is a plain store while the holder sees no mark; the price: a
//   waiter that marks the lock just after the holder looked is not woken by that release, so
//   waiters never sleep longer than kWaiterPoll before they look again. In WebAssembly every
//   atomic store is sequentially consistent and costs a locked instruction, as much as an
//   exchange; the release is then always an exchange, which also tells whether to wake anyone.
// - The biased way, for one thread: the first thread other than the window thread that takes the
//   lock many times in a row is given the bias. It then takes the lock with no locked
//   instruction: it says it is in (busy_) and checks that nobody else is taking the lock
//   (revoking_). Any other thread takes the shared way, says so in revoking_, and makes every
//   thread of the process pass a full memory barrier (membarrier(2)); after that the biased
//   thread has either seen revoking_ or its busy_ is visible, and the other thread waits until
//   busy_ is clear. That costs the other thread a system call, which the window thread's
//   repaints (a few hundred a second) can afford and two threads drawing by turns cannot: a
//   bias revoked twice within kRevokeSpacing is withdrawn, and given back only after twice as
//   many takes in a row as before. Where there is no such barrier (WebAssembly in a browser)
//   the biased way is not built and every take is the shared way's.
//
// (A recursive timed mutex would do for the shared way, but its steady-clock wait is invisible
// to the thread checker.)
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace rastelle {

// How long the caller's thread waits for a window's drawing lock.
inline constexpr std::chrono::milliseconds kDrawingLockWait{5000};
// The longest a waiter sleeps before it looks at the lock again (see above).
inline constexpr std::chrono::milliseconds kWaiterPoll{1};

class DrawingLock {
 public:
  // Takes in a row by one thread before it is given the bias, at first.
  static constexpr std::uint32_t kFirstBiasRun = 256;
  // The most takes in a row ever asked of it after withdrawals.
  static constexpr std::uint32_t kLongestBiasRun = 1u << 20;
  // Revokes closer together than this withdraw the bias.
  static constexpr std::chrono::microseconds kRevokeSpacing{1000};

  DrawingLock() = default;
  DrawingLock(const DrawingLock&) = delete;
  DrawingLock& operator=(const DrawingLock&) = delete;

  void lock() {
    if (!take(nullptr)) acquire_slowly(nullptr);
  }
  bool try_lock() { return take(&kNoWait); }
  template <class Rep, class Period>
  bool try_lock_for(const std::chrono::duration<Rep, Period>& wait) {
    return take(&kNoWait) ||
           acquire_within(std::chrono::ceil<std::chrono::steady_clock::duration>(wait));
  }
  void unlock() {
    if constexpr (kBiasBuilt) {
      if (bias_.load(std::memory_order_relaxed) == this_thread_token()) {
        const int depth = busy_.load(std::memory_order_relaxed);
        if (depth > 1) {
          busy_.store(depth - 1, std::memory_order_relaxed);
          return;
        }
        if (depth == 1) {
          busy_.store(0, std::memory_order_release);
          // A thread revoking the bias may be waiting for this release (see revoke_bias).
          if (revoking_.load(std::memory_order_relaxed) != 0) [[unlikely]]
            wake_revoker();
          return;
        }
      }
    }
    if (--depth_ != 0) return;
    if constexpr (kBiasBuilt) {
      if (revoked_) [[unlikely]] {
        revoked_ = false;
        revoking_.store(0, std::memory_order_release);
      }
    }
    if constexpr (!kReleaseByExchange) {
      // Only the holder frees the word, so while nobody has marked it a plain store frees it. A
      // waiter marking it between the load and the store is not woken by it and finds the lock
      // free when its poll ends.
      if (word_.load(std::memory_order_relaxed) == this_thread_token()) {
        word_.store(kFree, std::memory_order_release);
        return;
      }
    }
    if ((word_.exchange(kFree, std::memory_order_release) & kWaiting) != 0) wake_waiter();
  }

  // Whether the calling thread takes the lock the biased way now.
  bool biased_to_calling_thread() const {
    if constexpr (!kBiasBuilt) return false;
    return bias_.load(std::memory_order_relaxed) == this_thread_token();
  }

  // The calling thread (a window thread, which takes the lock only to repaint) is never given
  // the bias.
  void never_bias_this_thread() {
    unbiased_thread_.store(this_thread_token(), std::memory_order_relaxed);
  }

 private:
  // The shared way's word: kFree, or the holder's token, with kWaiting added once a thread may
  // wait for it.
  static constexpr std::uintptr_t kFree = 0;
  static constexpr std::uintptr_t kWaiting = 1;

#if defined(__linux__)
  static constexpr bool kBiasBuilt = true;  // the process-wide barrier is membarrier(2)
#else
  static constexpr bool kBiasBuilt = false;
#endif
#if defined(__wasm__)
  static constexpr bool kReleaseByExchange = true;  // a store costs as much (see above)
#else
  static constexpr bool kReleaseByExchange = false;
#endif

  // A number that tells threads apart: the address of a thread-local object, cheaper to get
  // than the thread's id, and even (kWaiting is the low bit). Initial-exec: inside the shared
  // library the address is then one load away instead of a call to the dynamic linker's lookup
  // on every take.
  static std::uintptr_t this_thread_token() {
    [[gnu::tls_model("initial-exec")]] alignas(4) static thread_local const char token = 0;
    return reinterpret_cast<std::uintptr_t>(&token);
  }

  using Deadline = std::chrono::steady_clock::time_point;
  // A deadline already past: wait for nothing.
  static constexpr Deadline kNoWait = Deadline::min();

  // Takes the lock unless another thread holds it the shared way; waits for the biased thread
  // to leave until *deadline (for ever when null).
  bool take(const Deadline* deadline) {
    const std::uintptr_t me = this_thread_token();
    if constexpr (kBiasBuilt) {
      if (bias_.load(std::memory_order_relaxed) == me) [[likely]] {
        const int depth = busy_.load(std::memory_order_relaxed);
        if (depth != 0) {
          busy_.store(depth + 1, std::memory_order_relaxed);
          return true;
        }
        if (take_biased(me)) return true;
      }
    }
    std::uintptr_t seen = kFree;
    if (word_.compare_exchange_strong(seen, me, std::memory_order_acquire,
                                      std::memory_order_relaxed))
      return took_shared(me, deadline);
    if ((seen & ~kWaiting) == me) {
      ++depth_;
      return true;
    }
    return false;
  }

  // The biased thread's take: plain stores and loads. The compiler barrier keeps the store of
  // busy_ before the loads; the barrier that a revoking thread forces on this thread makes it a
  // full one when it matters.
  bool take_biased(std::uintptr_t me) {
    busy_.store(1, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    // bias_ is looked at again: a withdrawal that this thread's first look missed is seen here.
    if (revoking_.load(std::memory_order_acquire) == 0 &&
        bias_.load(std::memory_order_relaxed) == me) [[likely]]
      return true;
    busy_.store(0, std::memory_order_release);
    if (revoking_.load(std::memory_order_relaxed) != 0) wake_revoker();
    return false;
  }

  // The first take of the shared way is done: counts takes in a row for the bias and, when
  // another thread has the bias, revokes it. False (and nothing held) when the deadline passed
  // first.
  bool took_shared(std::uintptr_t me, const Deadline* deadline) {
    depth_ = 1;
    if constexpr (!kBiasBuilt) return true;
    if (me == last_taker_) {
      ++run_;
    } else {
      last_taker_ = me;
      run_ = 1;
    }
    const std::uintptr_t biased = bias_.load(std::memory_order_relaxed);
    if (biased == 0) [[likely]] {
      if (run_ >= bias_run_) [[unlikely]]
        consider_bias(me);
      return true;
    }
    return biased == me || revoke_bias(deadline);
  }

  // Waits until the lock is taken, at most until *deadline (for ever when null).
  bool acquire_slowly(const Deadline* deadline);
  // The same for at most `wait` from now. Out of line, as the rest of the waiting: a drawing
  // call then has nothing but the first take inline.
  bool acquire_within(std::chrono::steady_clock::duration wait);
  void wake_waiter();
  void consider_bias(std::uintptr_t me);
  bool revoke_bias(const Deadline* deadline);
  void wake_revoker();

  // The shared way.
  std::atomic<std::uintptr_t> word_{kFree};
  unsigned depth_ = 0;  // touched by the holder only
  std::mutex sleep_mutex_;
  std::condition_variable released_;

  // The biased way.
  std::atomic<std::uintptr_t> bias_{0};  // the biased thread's token, or 0
  std::atomic<int> busy_{0};             // the biased thread's takes held; written by it only
  std::atomic<int> revoking_{0};         // set by another thread while it takes or holds the lock
  std::atomic<std::uintptr_t> unbiased_thread_{0};
  std::condition_variable bias_released_;

  // Touched by shared holders only.
  bool revoked_ = false;           // this holder set revoking_
  std::uintptr_t last_taker_ = 0;  // the thread of the last shared take
  std::uint32_t run_ = 0;          // its takes in a row
  std::uint32_t bias_run_ = kFirstBiasRun;
  std::uintptr_t bias_owner_ = 0;  // the one thread that may ever be given the bias
  std::chrono::steady_clock::time_point last_revoke_{};
};

}  // namespace rastelle
