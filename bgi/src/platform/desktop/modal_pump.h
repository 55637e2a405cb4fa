// Keeping a window alive under a modal dialog. A dialog opened on a window's own thread (from
// the window's menu) runs an event loop of its own; the window must still repaint meanwhile.
// The window thread installs a pump for the time of the dialog: the dialog's loop waits in the
// window thread's own wake-up (which the program's threads wake) with the window's display and
// the dialog's descriptor, and runs the pump after each wake-up and at least every
// kModalPumpPeriodMs.
#pragma once

#include "platform/display/thread_wake.h"

namespace rastelle::desktop {

inline constexpr int kModalPumpPeriodMs = 20;

struct ModalPump {
  display::ThreadWake* wake = nullptr;  // the window thread's wake-up
  int display_fd = -1;                  // the window's display connection (-1: none)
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
// meanwhile (without a pump it is a plain poll); fd -1 waits for the time only. The dialog of a
// platform whose dialogs have no descriptor passes -1 and looks for its answer between waits.
enum class PumpWait { kReadable, kTimeout, kAbandon };
PumpWait wait_readable_pumping(int fd, int timeout_ms);

}  // namespace rastelle::desktop
