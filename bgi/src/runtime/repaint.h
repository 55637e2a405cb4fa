// The window thread's repaints: when one is due (the repaint policy) and how the damage of the
// visual page reaches the display (painting). Window thread only.
#pragma once

#include <chrono>

#include "runtime/window_thread.h"

namespace rastelle {

struct WindowData;
struct WindowHost;

// Presents the damage of the visual page; false when the repaint was put off (a stalled
// display). `held` gets how long the drawing lock was held.
bool paint(WindowHost& host, WindowData& window,
           WindowThreadState::Clock::duration* held = nullptr);

// Once the display has taken a page presented without the drawing lock (waiting for that,
// bounded, when `wait`): the flips it showed count as shown, and calls waiting to draw on the
// page go on.
void look_at_read(WindowHost& host, bool wait);

// Milliseconds until a repaint is due, 0 for now, -1 when none is pending or the display still
// reads the page presented last (its answer on the connection wakes the thread).
int repaint_wait_ms(WindowHost& host, WindowData& window, const WindowThreadState& ts,
                    WindowThreadState::Clock::time_point now);

// Serves flush requests that are due and repaints what is due; true when it painted.
bool repaint_and_flush(WindowHost& host, WindowData& window, WindowThreadState& ts);

}  // namespace rastelle
