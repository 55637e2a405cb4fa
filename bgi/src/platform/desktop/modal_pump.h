// Keeping a window alive under a modal dialog. A dialog opened on a window's own thread (from
// the window's menu) runs an event loop of its own; the window must still repaint meanwhile.
// The window thread installs a pump for the time of the dialog: the dialog's loop polls the
// pump's descriptors beside its own and runs the pump after each wake-up and at least every
// kModalPumpPeriodMs.
#pragma once

namespace rastelle::desktop {

inline constexpr int kModalPumpPeriodMs = 20;

struct ModalPump {
  int fds[2] = {-1, -1};  // descriptors to poll for input (-1: none)
  // Does the window's pending work; false when the window is being closed, so that the dialog
  // gives up (as if cancelled) instead of keeping the window's closing waiting.
  bool (*run)(void* context) = nullptr;
  void* context = nullptr;
};

// The pump of the calling thread, or null. Installed for a scope by ModalPumpScope.
const ModalPump* modal_pump();

class ModalPumpScope {
 public:
  explicit ModalPumpScope(const ModalPump* pump);
  ~ModalPumpScope();
  ModalPumpScope(const ModalPumpScope&) = delete;
  ModalPumpScope& operator=(const ModalPumpScope&) = delete;

 private:
  const ModalPump* previous_;
};

// Waits up to timeout_ms for `fd` to become readable, running the calling thread's pump
// meanwhile (without a pump it is a plain poll); fd -1 waits for the time only.
enum class PumpWait { kReadable, kTimeout, kAbandon };
PumpWait wait_readable_pumping(int fd, int timeout_ms);

}  // namespace rastelle::desktop
