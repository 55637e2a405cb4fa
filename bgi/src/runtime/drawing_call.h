// The one way through a call that draws into, reads or changes the active page. Each form below
// fixes the order of such a call:
//
//   1. look the current window up (the no-current-window exit, naming the public call that
//      used the form, when there is none);
//   2. take its drawing lock with the active page (waiting at most 5000 ms; when the wait runs
//      out, or the window was closed meanwhile, the call does nothing and never touches a page);
//   3. do the call's work on the page;
//   4. report what the work touched and apply the refresh rule, still under the lock;
//   5. let the lock go, then wake the window thread if it has new damage to repaint.
//
// Running out of memory in the work ends the call there, with the lock let go and nothing
// marked, instead of an exception through the C interface.
//
// The refresh rule:
//   - a call that reports a rectangle (draw_on_active_page) marks it for repainting, moved by
//     the viewport origin, when automatic refresh is on and the active page is the visual page;
//   - a call that may have changed the whole page (draw_whole_page: text output, polygons,
//     flood fill, image puts, clearing) marks the whole window whenever the active page is the
//     visual page, automatic refresh on or off. Such calls show at once even in a program that
//     has turned automatic refresh off;
//   - refreshbgi and refreshallbgi mark whatever automatic refresh says: they are how a program
//     that turned it off shows what it drew.
// Drawing into a hidden page never marks anything: the window shows it when it becomes visual.
#pragma once

#include <new>
#include <utility>

#include "platform/raster/geometry.h"
#include "runtime/drawing_frame.h"

namespace rastelle {

// A call that touches a region: draw(page, window) returns the Touched region.
template <class Draw>
void draw_on_active_page(Draw&& draw, const char* call = __builtin_FUNCTION()) noexcept {
  try {
    DrawingFrame frame(call);
    if (!frame.locked()) return;
    const Touched touched = std::forward<Draw>(draw)(frame.page(), frame.window());
    frame.refresh(touched);
  } catch (const std::bad_alloc&) {
  }
}

// A call that may have changed the whole page: draw(page, window) returns nothing.
template <class Draw>
void draw_whole_page(Draw&& draw, const char* call = __builtin_FUNCTION()) noexcept {
  try {
    DrawingFrame frame(call);
    if (!frame.locked()) return;
    std::forward<Draw>(draw)(frame.page(), frame.window());
    frame.refresh_whole();
  } catch (const std::bad_alloc&) {
  }
}

// A call that reads the active page or changes its state (position, write mode, brush) without
// drawing: use(page, window) returns the call's answer; `otherwise` is the answer when the page
// could not be had.
template <class T, class Use>
T use_active_page(T otherwise, Use&& use, const char* call = __builtin_FUNCTION()) noexcept {
  try {
    DrawingFrame frame(call);
    if (!frame.locked()) return otherwise;
    return std::forward<Use>(use)(frame.page(), frame.window());
  } catch (const std::bad_alloc&) {
    return otherwise;
  }
}

template <class Use>
void use_active_page(Use&& use, const char* call = __builtin_FUNCTION()) noexcept {
  try {
    DrawingFrame frame(call);
    if (!frame.locked()) return;
    std::forward<Use>(use)(frame.page(), frame.window());
  } catch (const std::bad_alloc&) {
  }
}

}  // namespace rastelle
