// Presenting an x11 window's pages: shown in place from shared memory (the server reads the page
// after the request, so `finish` waits for its completion event, for a bounded time), or sent
// as a copy.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>

#include <chrono>

#include "platform/display/x11_window.h"

namespace rastelle::display::x11 {

void present(BackendWindow* window, int index, const raster::Surface& page,
             const raster::Rect& area) {
  X11Window& w = own(window);
  if (w.lost.load() || page.width() != w.width || page.height() != w.height) return;
  const raster::Rect rect = raster::intersect(area, page.bounds());
  if (rect.empty()) return;
  const int x = rect.left, y = rect.top;
  const auto width = static_cast<unsigned>(rect.width()),
             height = static_cast<unsigned>(rect.height());
  const PageImage* slot = index >= 0 && index < kPageSlots ? &w.shm_page[index] : nullptr;
  if (slot != nullptr && slot->image != nullptr &&
      slot->shm.shmaddr == reinterpret_cast<const char*>(page.data())) {
    XShmPutImage(w.display, w.window, w.gc, slot->image, x, y, x + w.frame_x, y + w.frame_y, width,
                 height, True);
    ++w.completions_pending;
  } else if (w.page_image != nullptr) {
    // Xlib has written the pixels out when XPutImage returns: the image lets go of the page.
    w.page_image->data = const_cast<char*>(reinterpret_cast<const char*>(page.data()));
    XPutImage(w.display, w.window, w.gc, w.page_image, x, y, x + w.frame_x, y + w.frame_y, width,
              height);
    w.page_image->data = nullptr;
  } else if (w.converted != nullptr) {
    for (int row = rect.top; row < rect.bottom; ++row) {
      const raster::Pixel* pixels = page.row(row);
      for (int col = rect.left; col < rect.right; ++col)
        XPutPixel(w.converted, col, row, visual_pixel(w, pixels[col]));
    }
    XPutImage(w.display, w.window, w.gc, w.converted, x, y, x + w.frame_x, y + w.frame_y, width,
              height);
  } else {
    return;
  }
  XFlush(w.display);  // the server starts on it at once
}

void count_completion(X11Window& w) {
  if (w.completions_pending > 0 && --w.completions_pending == 0) w.stalled = false;
}

void finish(BackendWindow* window) {
  X11Window& w = own(window);
  if (w.lost.load()) return;
  if (w.completions_pending == 0) {
    XSync(w.display, False);  // pages sent as copies: keeps us from running ahead of the server
    return;
  }
  // The server reads shared memory after the request: the page may be written again only once
  // it is done. Past kPageReadWait (and without waiting again while the server is stalled) the
  // page may be written while the server still reads it, which at worst shows a frame that the
  // next repaint puts right.
  if (w.stalled) return;
  const auto deadline = std::chrono::steady_clock::now() + kPageReadWait;
  XEvent done;
  while (w.completions_pending > 0 && !w.lost.load()) {
    if (XCheckTypedEvent(w.display, w.completion_type, &done)) {
      count_completion(w);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      w.stalled = true;
      return;
    }
    pollfd readable{ConnectionNumber(w.display), POLLIN, 0};
    if (poll(&readable, 1, static_cast<int>(left.count()) + 1) > 0)
      XEventsQueued(w.display, QueuedAfterReading);
  }
}

bool busy(BackendWindow* window) {
  return own(window).stalled;
}

}  // namespace rastelle::display::x11
