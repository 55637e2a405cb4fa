#include "platform/display/web/futex_wake.h"

#include <emscripten/threading.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <new>

#include "platform/display/cooperative.h"

namespace rastelle::display::web {
namespace {

// How often a wait that was given descriptors looks at them (nothing in a page blocks on one).
constexpr int kDescriptorTurnMs = 10;

}  // namespace

void FutexWake::wake() {
  if (word_.exchange(1, std::memory_order_acq_rel) == 0 && !kCooperative)
    emscripten_futex_wake(&word_, 1);
}

void FutexWake::wait(std::span<WaitDescriptor> descriptors, int timeout_ms) {
  if constexpr (kCooperative) {
    // No thread to wait on: the other windows are served and the page runs for a while (a
    // dialog of this window's menu waits here, its window's pump running after each pause).
    for (WaitDescriptor& d : descriptors)
      d.ready = false;
    if (word_.exchange(0, std::memory_order_acq_rel) != 0) return;
    cooperative_pause(timeout_ms < 0 ? kDescriptorTurnMs : std::min(timeout_ms, kDescriptorTurnMs));
    word_.store(0, std::memory_order_relaxed);
    return;
  }
  using Clock = std::chrono::steady_clock;
  for (WaitDescriptor& d : descriptors)
    d.ready = false;
  const bool polling = std::any_of(descriptors.begin(), descriptors.end(),
                                   [](const WaitDescriptor& d) { return d.fd >= 0; });
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // A wake since the last wait left the word at 1: it ends this one at once.
    if (word_.exchange(0, std::memory_order_acq_rel) != 0) return;
    if (polling && mark_ready_descriptors(descriptors)) return;
    double limit = INFINITY;
    if (timeout_ms >= 0) {
      limit = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
      if (limit <= 0) return;
    }
    if (polling) limit = std::min(limit, static_cast<double>(kDescriptorTurnMs));
    emscripten_futex_wait(&word_, 0, limit);
  }
}

std::unique_ptr<ThreadWake> make_futex_wake() {
  auto* wake = new (std::nothrow) FutexWake;
  if (wake == nullptr) errno = ENOMEM;
  return std::unique_ptr<ThreadWake>(wake);
}

}  // namespace rastelle::display::web
