#include "platform/display/x11/x11_server_watch.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/display/x11/x11_window.h"

namespace rastelle::display::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// The limits in milliseconds; read by window threads and the watch.
std::atomic<std::int64_t> opening_limit_ms{ServerAnswerLimits{}.opening.count()};
std::atomic<std::int64_t> open_limit_ms{ServerAnswerLimits{}.open.count()};

std::int64_t now_ticks() {
  return Clock::now().time_since_epoch().count();
}

// The watched windows and the one thread that looks at them. Never destroyed: window threads
// may still use it while the program ends.
struct Watch {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<X11Window*> windows;
  bool thread_started = false;

  // Each window's wait is looked at a few times within the limit.
  void run() {
    std::unique_lock lock(mutex);
    for (;;) {
      changed.wait_for(lock, std::chrono::milliseconds(500));
      const std::int64_t now = now_ticks();
      const auto limit =
          std::chrono::duration_cast<Clock::duration>(server_answer_limits().open).count();
      for (X11Window* w : windows) {
        const std::int64_t since = w->waiting_since.load(std::memory_order_acquire);
        if (since == 0 || now - since < limit || w->silent.exchange(true)) continue;
        // On the descriptor of our own: the window thread may be closing Xlib's meanwhile.
        shutdown(w->watch_fd, SHUT_RDWR);
      }
    }
  }
};

Watch& watch() {
  static Watch* const instance = new Watch;
  return *instance;
}

}  // namespace

ServerAnswerLimits server_answer_limits() {
  return {std::chrono::milliseconds(opening_limit_ms.load(std::memory_order_relaxed)),
          std::chrono::milliseconds(open_limit_ms.load(std::memory_order_relaxed))};
}

void set_server_answer_limits(const ServerAnswerLimits& limits) {
  opening_limit_ms.store(limits.opening.count(), std::memory_order_relaxed);
  open_limit_ms.store(limits.open.count(), std::memory_order_relaxed);
}

void watch_server(X11Window& w) {
  Watch& watch_ = watch();
  // A descriptor of the connection's socket that stays ours until unwatch_server, so that a
  // shutdown never reaches a descriptor number reused for something else.
  w.watch_fd = dup(ConnectionNumber(w.display));
  if (w.watch_fd < 0) return;
  std::lock_guard lock(watch_.mutex);
  try {
    watch_.windows.push_back(&w);
    if (!watch_.thread_started) {
      std::thread([&watch_] { watch_.run(); }).detach();
      watch_.thread_started = true;
    }
  } catch (...) {  // out of memory or threads: the window goes unwatched
    std::erase(watch_.windows, &w);
    close(w.watch_fd);
    w.watch_fd = -1;
  }
}

void unwatch_server(X11Window& w) {
  if (w.watch_fd < 0) return;
  Watch& watch_ = watch();
  {
    std::lock_guard lock(watch_.mutex);
    std::erase(watch_.windows, &w);
  }
  close(w.watch_fd);
  w.watch_fd = -1;
}

ServerWait::ServerWait(X11Window& w) : w_(w), outermost_(w.waiting_since.load() == 0) {
  if (outermost_) w_.waiting_since.store(now_ticks(), std::memory_order_release);
}

ServerWait::~ServerWait() {
  if (outermost_) w_.waiting_since.store(0, std::memory_order_release);
}

}  // namespace rastelle::display::x11
