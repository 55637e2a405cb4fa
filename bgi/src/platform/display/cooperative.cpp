#include "platform/display/cooperative.h"

#include <atomic>
#include <chrono>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#include <emscripten.h>
#endif

namespace rastelle::display {
namespace {

std::atomic<CooperativeTurn> installed_turn{nullptr};

// How often a polled call lets the page run: about a frame of the screen.
constexpr std::chrono::milliseconds kPollPeriod{15};

}  // namespace

void install_cooperative_turn(CooperativeTurn turn) {
  installed_turn.store(turn);
}

void cooperative_pause([[maybe_unused]] int ms) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  if (const CooperativeTurn turn = installed_turn.load()) turn();
  emscripten_sleep(static_cast<unsigned>(ms < 0 ? 0 : ms));
#endif
}

void cooperative_poll() {
  if constexpr (kCooperative) {
    using Clock = std::chrono::steady_clock;
    static Clock::time_point last{};
    const Clock::time_point now = Clock::now();
    if (now - last < kPollPeriod) return;
    cooperative_pause(0);
    last = Clock::now();
  }
}

}  // namespace rastelle::display
