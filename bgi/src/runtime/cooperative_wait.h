// The runtime's waits on a condition variable, in a build with threads (a plain wait) and in one
// without (platform/display/cooperative.h: the wait serves the windows and lets the page run
// until the condition holds, since no other thread could make it hold).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/display/cooperative.h"

namespace rastelle {

// How long a cooperative wait lets the page run between two looks at its condition.
inline constexpr int kCooperativeSliceMs = 4;

// Waits until pred() holds; `lock` is held by the caller, around each look at pred.
template <class Predicate>
void wait_until_true(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                     Predicate pred) {
  if constexpr (display::kCooperative) {
    while (!pred()) {
      lock.unlock();
      display::cooperative_pause(kCooperativeSliceMs);
      lock.lock();
    }
  } else {
    cv.wait(lock, pred);
  }
}

// The same for at most `limit`; the predicate's last answer.
template <class Predicate>
bool wait_until_true_for(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                         std::chrono::milliseconds limit, Predicate pred) {
  if constexpr (display::kCooperative) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      lock.unlock();
      display::cooperative_pause(
          static_cast<int>(std::min<long long>(left.count(), kCooperativeSliceMs)));
      lock.lock();
    }
    return true;
  } else {
    return cv.wait_for(lock, limit, pred);
  }
}

// Sleeps for `ms` milliseconds (in a build without threads: serving the windows meanwhile).
void sleep_serving_windows(int ms);

}  // namespace rastelle
