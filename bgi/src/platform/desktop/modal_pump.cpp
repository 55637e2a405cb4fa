/*
 * Lets a dialog wait on its descriptor while the window under it keeps working. A thread-local
 * pointer holds the thread's pump; ModalPumpScope sets it and later restores the previous one, so
 * scopes nest and must end in reverse order on their own thread. The wait sleeps in short slices
 * when there is a pump and runs it after each.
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
    // With 50 ms left a pump cuts the wait to 20. The floor of 0 matters because poll takes a
    // negative timeout as endless.
    const int wait = std::max(0, pump != nullptr ? std::min(left, kModalPumpPeriodMs) : left);
    bool readable = false;
    if (pump != nullptr && pump->wake != nullptr) {
      display::WaitDescriptor descriptors[2] = {{fd}, {pump->display_fd}};
      pump->wake->wait(descriptors, wait);
      readable = descriptors[0].ready;
    } else {
      pollfd descriptor{fd, POLLIN, 0};
      const int ready = poll(&descriptor, 1, wait);
      if (ready < 0 && errno != EINTR) return PumpWait::kTimeout;
      readable = ready > 0 && (descriptor.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
    // The pump handles what woke it (the window's display, the program's requests) and repaints.
    if (pump != nullptr && !pump->run(pump->context)) return PumpWait::kAbandon;
    // Tested before the deadline, so input that arrives in the last slice is not lost to a
    // timeout.
    if (readable) return PumpWait::kReadable;
    if (Clock::now() >= deadline) return PumpWait::kTimeout;
  }
}

}  // namespace rastelle::desktop
