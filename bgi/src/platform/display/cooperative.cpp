/*
 * Keeps a small table of work functions and runs them when the program's one thread pauses, then
 * hands control to the page through emscripten_sleep. Polling is a rate-limited pause, and the
 * ending flag drops the sleep while the work still runs.
 */
#include "platform/display/cooperative.h"

#include <atomic>
#include <chrono>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten.h>
#endif

namespace rastelle::display {
namespace {

constexpr int kMostWork = 4;
std::atomic<CooperativeWork> works[kMostWork] = {};
std::atomic<bool> ending{false};

// How often a polled call lets the page run: about a frame of the screen.
constexpr std::chrono::milliseconds kPollPeriod{15};

}  // namespace

void add_cooperative_work(CooperativeWork work) {
  for (std::atomic<CooperativeWork>& slot : works) {
    CooperativeWork empty = nullptr;
    // The exchange claims a slot only while it is null, so two adders cannot take the same one.
    // Meeting the same function first ends the search, so adding it again changes nothing.
    if (slot.load() == work || slot.compare_exchange_strong(empty, work)) return;
  }
}

void cooperative_pause([[maybe_unused]] int ms) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  for (std::atomic<CooperativeWork>& slot : works)
    if (const CooperativeWork work = slot.load()) work();
  if (!ending.load()) emscripten_sleep(static_cast<unsigned>(ms < 0 ? 0 : ms));
#endif
}

void end_cooperative_suspending() {
  ending.store(true);
}

void cooperative_poll() {
  if constexpr (kCooperative) {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last{};
    const Clock::time_point now = Clock::now();
    if (now - last < kPollPeriod) return;
    cooperative_pause(0);
    // Read again after the pause, so that the period counts from its end.
    last = Clock::now();
  }
}

}  // namespace rastelle::display
