// Presenting an x11 window's pages: shown in place from shared memory (the server reads the page
// after the request: `finish` waits for its completion event, for a bounded time, and `taking`
// asks without waiting; one completion event is asked for per present, after its last
// rectangle, since the server handles requests in order), or sent as a copy.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <poll.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/display/x11/x11_window.h"

namespace rastelle::display::x11 {
namespace {

// Enlarges `rect` of the page into the scaled image, each pixel a scale x scale block, and sends
// that part of it; `last` asks for the completion event (of this and every earlier request).
void present_scaled(X11Window& w, const raster::Surface& page, const raster::Rect& rect,
                    bool last) {
  const int n = w.scale;
  XImage* image = w.scaled;
  const int left = rect.left * n, top = rect.top * n;
  const int width = static_cast<int>(rect.width()) * n,
            height = static_cast<int>(rect.height()) * n;
  for (int row = rect.top; row < rect.bottom; ++row) {
    const raster::Pixel* src = page.row(row);
    if (w.direct) {
      auto* first =
          reinterpret_cast<std::uint32_t*>(image->data + static_cast<std::ptrdiff_t>(row) * n *
                                                             image->bytes_per_line) +
          left;
      std::uint32_t* out = first;
      for (int col = rect.left; col < rect.right; ++col)
        for (int k = 0; k < n; ++k)
          *out++ = src[col];
      for (int k = 1; k < n; ++k)
        std::memcpy(
            reinterpret_cast<char*>(first) + static_cast<std::ptrdiff_t>(k) * image->bytes_per_line,
            first, static_cast<std::size_t>(width) * 4);
    } else {
      for (int col = rect.left; col < rect.right; ++col) {
        const unsigned long p = visual_pixel(w, src[col]);
        for (int dy = 0; dy < n; ++dy)
          for (int dx = 0; dx < n; ++dx)
            XPutPixel(image, col * n + dx, row * n + dy, p);
      }
    }
  }
  if (w.scaled_shm.shmaddr != nullptr) {
    XShmPutImage(w.display, w.window, w.gc, image, left, top, left + w.frame_x, top + w.frame_y,
                 static_cast<unsigned>(width), static_cast<unsigned>(height), last ? True : False);
    if (last) {
      ++w.completions_pending;  // the image is written again only once the server has read it
      w.presented_at = std::chrono::steady_clock::now();
    }
  } else {
    XPutImage(w.display, w.window, w.gc, image, left, top, left + w.frame_x, top + w.frame_y,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
}

// Sends `rect` (inside the page) of page `index`; `last` asks for the completion event of a page
// read in place.
void present_rect(X11Window& w, int index, const raster::Surface& page, const raster::Rect& rect,
                  bool last) {
  // Enlarged by the server: the rectangle goes to the upload pixmap at its own place, and is
  // composited from there; otherwise it goes to the window inside our frame.
  const Drawable target = w.upload != 0 ? w.upload : w.window;
  const int to_x = w.upload != 0 ? 0 : w.frame_x, to_y = w.upload != 0 ? 0 : w.frame_y;
  const int x = rect.left, y = rect.top;
  const auto width = static_cast<unsigned>(rect.width()),
             height = static_cast<unsigned>(rect.height());
  const PageImage* slot = index >= 0 && index < kPageSlots ? &w.shm_page[index] : nullptr;
  if (slot != nullptr && slot->image != nullptr &&
      slot->shm.shmaddr == reinterpret_cast<const char*>(page.data())) {
    XShmPutImage(w.display, target, w.gc, slot->image, x, y, x + to_x, y + to_y, width, height,
                 last ? True : False);
    if (last) {
      ++w.completions_pending;
      w.presented_at = std::chrono::steady_clock::now();
    }
  } else if (w.page_image != nullptr) {
    // Xlib has written the pixels out when XPutImage returns: the image lets go of the page.
    w.page_image->data = const_cast<char*>(reinterpret_cast<const char*>(page.data()));
    XPutImage(w.display, target, w.gc, w.page_image, x, y, x + to_x, y + to_y, width, height);
    w.page_image->data = nullptr;
  } else if (w.converted != nullptr) {
    for (int row = rect.top; row < rect.bottom; ++row) {
      const raster::Pixel* pixels = page.row(row);
      for (int col = rect.left; col < rect.right; ++col)
        XPutPixel(w.converted, col, row, visual_pixel(w, pixels[col]));
    }
    XPutImage(w.display, target, w.gc, w.converted, x, y, x + to_x, y + to_y, width, height);
  } else {
    return;
  }
  if (w.upload != 0) {
    const int n = w.scale;
    XRenderComposite(w.display, PictOpSrc, w.upload_picture, 0, w.window_picture, x * n, y * n, 0,
                     0, w.frame_x + x * n, w.frame_y + y * n, width * n, height * n);
  }
}

}  // namespace

void present(BackendWindow* window, int index, const raster::Surface& page,
             const raster::Rect* rects, int count) {
  X11Window& w = own(window);
  if (w.lost.load() || page.width() != w.width || page.height() != w.height) return;
  // The last rectangle that is not empty asks for the completion event.
  int last = count - 1;
  while (last >= 0 && raster::intersect(rects[last], page.bounds()).empty())
    --last;
  for (int i = 0; i <= last; ++i) {
    const raster::Rect rect = raster::intersect(rects[i], page.bounds());
    if (rect.empty()) continue;
    if (w.scaled != nullptr)
      present_scaled(w, page, rect, i == last);
    else
      present_rect(w, index, page, rect, i == last);
  }
  if (last >= 0) XFlush(w.display);  // the server starts on it at once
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

bool taking(BackendWindow* window) {
  X11Window& w = own(window);
  if (w.lost.load() || w.completions_pending == 0 || w.stalled) return false;
  XEvent done;
  while (w.completions_pending > 0 && XCheckTypedEvent(w.display, w.completion_type, &done))
    count_completion(w);
  if (w.completions_pending == 0) return false;
  // Not taken within the bound `finish` waits: the server has stalled.
  if (std::chrono::steady_clock::now() - w.presented_at >= kPageReadWait) {
    w.stalled = true;
    return false;
  }
  return true;
}

bool busy(BackendWindow* window) {
  return own(window).stalled;
}

}  // namespace rastelle::display::x11
