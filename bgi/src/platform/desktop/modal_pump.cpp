/*
 * Lets a modal dialog wait on its own descriptor while the window beneath it keeps working. A
 * ModalPumpScope sets the thread's pump, and wait_readable_pumping runs it after each poll until
 * the descriptor is ready, the time is up or the pump says to stop.
 */
#include "platform/desktop/modal_pump.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace rastelle::desktop {
namespace {

thread_local const ModalPump* current_pump = nullptr;

}  // namespace

const ModalPump* modal_pump() {
  return current_pump;
}

// The earlier pump is kept and put back, so scopes can nest.
ModalPumpScope::ModalPumpScope(const ModalPump* pump) : previous_(current_pump) {
  current_pump = pump;
}

ModalPumpScope::~ModalPumpScope() {
  current_pump = previous_;
}

PumpWait wait_readable_pumping(int fd, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeout_ms));
  const ModalPump* pump = current_pump;
  for (;;) {
    const int left = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    // A timeout of 50 ms is waited as about 20, 20 and 10. The lower bound matters because poll
    // takes a negative time as "forever".
    const int wait = std::max(0, pump != nullptr ? std::min(left, kModalPumpPeriodMs) : left);
    // poll skips negative descriptors, so unused places need no special case.
    pollfd fds[3] = {{fd, POLLIN, 0},
                     {pump != nullptr ? pump->fds[0] : -1, POLLIN, 0},
                     {pump != nullptr ? pump->fds[1] : -1, POLLIN, 0}};
    const int ready = poll(fds, 3, wait);
    if (ready < 0 && errno != EINTR) return PumpWait::kTimeout;
    // The pump drains what woke it (its own descriptors) and repaints.
    if (pump != nullptr && !pump->run(pump->context)) return PumpWait::kAbandon;
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
      return PumpWait::kReadable;
    if (Clock::now() >= deadline) return PumpWait::kTimeout;
  }
}

}  // namespace rastelle::desktop
