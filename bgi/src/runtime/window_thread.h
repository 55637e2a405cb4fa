// The window thread: makes the window and its pages, then serves the window — display events,
// events played in, repaints and flush requests — sleeping while there is nothing to do, until
// the window is taken down. Split by concern: the serve loop and the window's making and taking
// down (window_thread.cpp), the repaint policy and painting (repaint.cpp), the pages' lifetime
// (window_pages.cpp) and the window under a menu command's modal dialog (window_modal.cpp). The
// messages it exchanges with the program's threads are window_messages.h's.
#pragma once

#include <chrono>
#include <memory>

#include "runtime/mouse.h"

namespace rastelle {

struct WindowHost;

// What the window thread keeps for itself between turns of its loop.
struct WindowThreadState {
  using Clock = std::chrono::steady_clock;
  ClickTracker clicks;
  Clock::time_point last_paint{};
  Clock::duration last_hold{};  // how long the last repaint held the drawing lock
  bool display_lost = false;
  bool pages_released = false;
  bool repaint_put_off = false;  // the display was stalled at the last repaint
  bool end_seen = false;         // the getch calls on this window were woken for the end
};

// The window thread's routine: makes the window and its pages, signals readiness, serves the
// window until it is taken down, then lets waiting getch calls go.
void run_window_thread(WindowHost& host);

// In a build without threads (platform/display/cooperative.h): makes the window and its pages
// on the calling thread and signals readiness (or failure); from then on the window is served
// in turns whenever the library waits, until it is taken down.
void start_cooperative_window(const std::shared_ptr<WindowHost>& host);

}  // namespace rastelle
