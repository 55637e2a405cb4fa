// What the X11 tests ask a private server as a second client: waiting for a condition, a
// window's name and class, our top-level windows, closing one as its close button does, and a
// pixel on the screen.
#pragma once

// GoogleTest before X11, whose headers define names (None, Bool) that it uses.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace rastelle::testing {

// Polls until done() holds; false when it did not within the limit.
inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

inline std::string window_name(Display* d, ::Window w) {
  char* name = nullptr;
  std::string result;
  if (XFetchName(d, w, &name) && name != nullptr) result = name;
  if (name != nullptr) XFree(name);
  return result;
}

inline std::string window_class(Display* d, ::Window w) {
  XClassHint hint{};
  std::string result;
  if (XGetClassHint(d, w, &hint)) {
    if (hint.res_class != nullptr) result = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  return result;
}

// The first mapped top-level window that `want` accepts, now; 0 when none.
inline ::Window find_top(Display* d,
                         const std::function<bool(::Window, const XWindowAttributes&)>& want) {
  ::Window root_return, parent, found = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root_return, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes a;
    if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
        want(children[i], a))
      found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The first mapped top-level window that `want` accepts, waited for; 0 when none comes within
// 5 s.
inline ::Window wait_for_top(Display* d,
                             const std::function<bool(::Window, const XWindowAttributes&)>& want) {
  ::Window found = 0;
  wait_until(
      [&] {
        found = find_top(d, want);
        return found != 0;
      },
      std::chrono::milliseconds(5000));
  return found;
}

// Our mapped top-level window of that title; 0 when none comes within 5 s.
inline ::Window window_titled(Display* d, const std::string& title) {
  return wait_for_top(d, [&](::Window w, const XWindowAttributes&) {
    return window_class(d, w) == "BGILibrary" && window_name(d, w) == title;
  });
}

// Asks the window to close as a window manager does when its close button is pressed
// (WM_DELETE_WINDOW).
inline void send_close_request(Display* d, ::Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

// The colour bits of a pixel of the window as the server shows it; 0xdeadbeef when it cannot
// be read.
inline unsigned long screen_pixel_at(Display* d, ::Window w, int x, int y) {
  XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xdeadbeef;
  const unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
  XDestroyImage(image);
  return p;
}

// The number of pixels of the window's area (0, 0, width, height) that do not show what
// expected(x, y) says, polled until none is wrong or `limit` has passed: 0 once the screen shows
// the whole picture.
inline int screen_pixels_wrong(Display* d, ::Window w, int width, int height,
                               const std::function<unsigned long(int x, int y)>& expected,
                               std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  int wrong = 0;
  wait_until(
      [&] {
        XImage* shown = XGetImage(d, w, 0, 0, width, height, AllPlanes, ZPixmap);
        if (shown == nullptr) {
          wrong = width * height;
          return false;
        }
        wrong = 0;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x)
            wrong += (XGetPixel(shown, x, y) & 0xffffff) != (expected(x, y) & 0xffffff);
        XDestroyImage(shown);
        return wrong == 0;
      },
      limit);
  return wrong;
}

// A screen check that waits for the picture: success as soon as the pixel shows `expected`
// (polled for at most `limit`); otherwise a failure that tells what the screen showed instead.
inline ::testing::AssertionResult screen_shows(
    Display* d, ::Window w, int x, int y, unsigned long expected,
    std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  unsigned long seen = 0;
  const bool shown = wait_until(
      [&] {
        seen = screen_pixel_at(d, w, x, y);
        return seen == expected;
      },
      limit);
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hex << "pixel (" << std::dec << x << ", " << y << ") shows 0x" << std::hex << seen
         << ", not 0x" << expected;
}

}  // namespace rastelle::testing
