// The signal wake: a flag under a mutex and a condition variable, for a display without a
// descriptor. Its events come on another thread, which calls wake() as the program's threads do.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <utility>

#include "platform/display/thread_wake.h"

namespace rastelle::display {
namespace {

// How often a wait that was given descriptors looks at them.
constexpr int kDescriptorTurnMs = 10;

class SignalWake final : public ThreadWake {
 public:
  void wake() override {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    changed_.notify_one();
  }

  void wait(std::span<WaitDescriptor> descriptors, int timeout_ms) override {
    using Clock = std::chrono::steady_clock;
    const bool forever = timeout_ms < 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    for (WaitDescriptor& d : descriptors)
      d.ready = false;
    const bool polling = std::any_of(descriptors.begin(), descriptors.end(),
                                     [](const WaitDescriptor& d) { return d.fd >= 0; });
    std::unique_lock lock(mutex_);
    for (;;) {
      if (std::exchange(woken_, false)) return;
      if (polling && mark_ready_descriptors(descriptors)) return;
      const auto now = Clock::now();
      if (!forever && now >= deadline) return;
      auto until = forever ? Clock::time_point::max() : deadline;
      if (polling) until = std::min(until, now + std::chrono::milliseconds(kDescriptorTurnMs));
      if (until == Clock::time_point::max())
        changed_.wait(lock);
      else
        changed_.wait_until(lock, until);
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool woken_ = false;
};

}  // namespace

std::unique_ptr<ThreadWake> make_signal_wake() {
  auto* wake = new (std::nothrow) SignalWake;
  if (wake == nullptr) errno = ENOMEM;
  return std::unique_ptr<ThreadWake>(wake);
}

}  // namespace rastelle::display
