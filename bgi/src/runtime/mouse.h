// Mouse input: the window thread records every event by kind; the mouse calls read the
// queues on the caller's thread. Both sides work under the window's input_mutex.
#pragma once

#include <chrono>

#include "platform/display/backend.h"
#include "runtime/window_data.h"

namespace rastelle {

// Kind numbers (message number - 0x200).
enum MouseKind : int {
  kMouseMove = 0,
  kLeftDown = 1,
  kLeftUp = 2,
  kLeftDoubleClick = 3,
  kRightDown = 4,
  kRightUp = 5,
  kRightDoubleClick = 6,
  kMiddleDown = 7,
  kMiddleUp = 8,
  kMiddleDoubleClick = 9,
  kWheel = 10,
  kSideDown = 11,
  kSideUp = 12,
  kSideDoubleClick = 13,
};

// The most events one kind's queue keeps when it keeps all; later ones are dropped until the
// program reads some.
inline constexpr std::size_t kMouseQueueLimit = 1 << 16;

// A second press of the same button within this time and distance of the first is a double
// click (the desktop defaults of the systems this interface comes from).
inline constexpr std::chrono::milliseconds kDoubleClickTime{500};
inline constexpr int kDoubleClickDistance = 2;  // pixels in x and in y

// Turns button presses into single and double clicks; one per window, used on its thread.
class ClickTracker {
 public:
  // The kind of a button press at (x, y) at `time`, or -1 for a button without kinds.
  int press_kind(int button, int x, int y, std::chrono::steady_clock::time_point time);

 private:
  int last_button_ = 0;
  int last_x_ = 0, last_y_ = 0;
  std::chrono::steady_clock::time_point last_time_{};
  bool last_was_double_ = false;
};

// The kind of a release of `button`, or -1.
int release_kind(int button);

// Records one event: keeps only the latest of a kind unless the kind keeps all, sets the last
// position, and calls the kind's handler (outside the lock) on the calling thread.
void record_mouse(WindowData& window, int kind, int x, int y);

}  // namespace rastelle
