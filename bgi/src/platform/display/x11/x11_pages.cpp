// The pages of an x11 window. When the server offers MIT-SHM and the visual has our pixel format,
// the pages themselves live in shared segments that the server reads; otherwise they are sent
// with XPutImage (converted for another pixel format) through the images made here.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/display/x11/x11_errors.h"
#include "platform/display/x11/x11_window.h"

namespace rastelle::display::x11 {
namespace {

// The page memory of a surface made by make_page: our mapping of the segment goes with it (the
// server's attachment is dropped when the window is destroyed; the segment, already marked for
// removal, disappears with the last of the two).
void detach_page_memory(raster::Pixel* pixels, void*) {
  shmdt(pixels);
}

// The image that scaled repaints are enlarged into: in a shared segment when the server can
// attach one, else in our memory. False when memory is short.
bool make_scaled_image(X11Window& w) {
  const int width = w.width * w.scale, height = w.height * w.scale;
  if (w.direct && XShmQueryExtension(w.display)) {
    XImage* image = XShmCreateImage(w.display, w.visual, w.depth, ZPixmap, nullptr, &w.scaled_shm,
                                    width, height);
    if (image != nullptr) {
      const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * height;
      w.scaled_shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
      void* at = w.scaled_shm.shmid >= 0 ? shmat(w.scaled_shm.shmid, nullptr, 0) : nullptr;
      if (at != nullptr && at != reinterpret_cast<void*>(-1)) {
        w.scaled_shm.shmaddr = static_cast<char*>(at);
        w.scaled_shm.readOnly = True;
        reset_trapped_error();
        const Status attached = XShmAttach(w.display, &w.scaled_shm);
        XSync(w.display, False);
        shmctl(w.scaled_shm.shmid, IPC_RMID, nullptr);
        if (attached && trapped_x11_error() == 0 && !w.lost.load()) {
          image->data = w.scaled_shm.shmaddr;
          w.scaled = image;
          w.completion_type = XShmGetEventBase(w.display) + ShmCompletion;
          return true;
        }
        shmdt(at);
      } else if (w.scaled_shm.shmid >= 0) {
        shmctl(w.scaled_shm.shmid, IPC_RMID, nullptr);
      }
      XDestroyImage(image);
    }
    w.scaled_shm = XShmSegmentInfo{};
  }
  w.scaled = XCreateImage(w.display, w.visual, w.depth, ZPixmap, 0, nullptr,
                          static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (w.scaled == nullptr) return false;
  w.scaled->data =
      static_cast<char*>(std::calloc(static_cast<std::size_t>(w.scaled->bytes_per_line), height));
  if (w.scaled->data == nullptr) {
    XDestroyImage(w.scaled);
    w.scaled = nullptr;
    return false;
  }
  return true;
}

}  // namespace

bool make_page(BackendWindow* window, int index, raster::Surface& page) {
  X11Window& w = own(window);
  if (!w.shm_pages || (w.scale > 1 && w.upload == 0) || index < 0 || index >= kPageSlots ||
      w.shm_page[index].image != nullptr || w.width == 0 || w.height == 0 || w.lost.load() ||
      std::int64_t{w.width} * w.height > raster::Surface::kMaxPixels)
    return false;
  PageImage& slot = w.shm_page[index];
  XImage* image =
      XShmCreateImage(w.display, w.visual, w.depth, ZPixmap, nullptr, &slot.shm, w.width, w.height);
  if (image == nullptr) return false;
  if (image->bytes_per_line != w.width * 4) {  // a page has no padding between rows
    XDestroyImage(image);
    w.shm_pages = false;
    return false;
  }
  const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
  slot.shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);  // zero-filled by the system
  if (slot.shm.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  slot.shm.shmaddr = static_cast<char*>(shmat(slot.shm.shmid, nullptr, 0));
  if (slot.shm.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(slot.shm.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  slot.shm.readOnly = True;  // the server only reads pages
  // A server on another machine cannot attach: the error is trapped, and pages stay ours.
  reset_trapped_error();
  const Status attached = XShmAttach(w.display, &slot.shm);
  XSync(w.display, False);
  // Marked for removal now, so the segment goes away with the last detach, even on a crash.
  shmctl(slot.shm.shmid, IPC_RMID, nullptr);
  if (!attached || trapped_x11_error() != 0 || w.lost.load()) {
    shmdt(slot.shm.shmaddr);
    XDestroyImage(image);
    slot.shm = XShmSegmentInfo{};
    w.shm_pages = false;
    return false;
  }
  image->data = slot.shm.shmaddr;
  page.adopt(reinterpret_cast<raster::Pixel*>(slot.shm.shmaddr), w.width, w.height,
             raster::PixelRelease{detach_page_memory, nullptr});
  slot.image = image;
  return true;
}

bool set_up_server_scaling(X11Window& w) {
  int event_base = 0, error_base = 0;
  if (!w.direct || w.width == 0 || w.height == 0 ||
      !XRenderQueryExtension(w.display, &event_base, &error_base))
    return false;
  XRenderPictFormat* format = XRenderFindVisualFormat(w.display, w.visual);
  if (format == nullptr) return false;
  reset_trapped_error();
  w.upload = XCreatePixmap(w.display, w.window, static_cast<unsigned>(w.width),
                           static_cast<unsigned>(w.height), static_cast<unsigned>(w.depth));
  w.upload_picture = XRenderCreatePicture(w.display, w.upload, format, 0, nullptr);
  w.window_picture = XRenderCreatePicture(w.display, w.window, format, 0, nullptr);
  // The transform maps the window's pixels to the pixmap's: 1 / scale, exact in 16.16 for 2
  // and 4 and close enough for 3 that every sample lands in its own page pixel.
  XTransform shrink{};
  shrink.matrix[0][0] = XDoubleToFixed(1.0 / w.scale);
  shrink.matrix[1][1] = XDoubleToFixed(1.0 / w.scale);
  shrink.matrix[2][2] = XDoubleToFixed(1.0);
  XRenderSetPictureTransform(w.display, w.upload_picture, &shrink);
  XRenderSetPictureFilter(w.display, w.upload_picture, FilterNearest, nullptr, 0);
  XSync(w.display, False);
  if (trapped_x11_error() == 0 && !w.lost.load()) return true;
  if (w.window_picture != 0) XRenderFreePicture(w.display, w.window_picture);
  if (w.upload_picture != 0) XRenderFreePicture(w.display, w.upload_picture);
  if (w.upload != 0) XFreePixmap(w.display, w.upload);
  w.upload = 0;
  w.upload_picture = w.window_picture = 0;
  XSync(w.display, False);
  reset_trapped_error();
  return false;
}

bool make_images(X11Window& w, std::string& error) {
  if (w.width == 0 || w.height == 0) return true;  // nothing to show
  if (w.scale > 1 && w.upload == 0) {
    if (make_scaled_image(w)) return true;
    error = "not enough memory for the screen image of a window shown " + std::to_string(w.scale) +
            " times larger";
    return false;
  }
  w.shm_pages = w.direct && XShmQueryExtension(w.display);
  if (w.shm_pages) w.completion_type = XShmGetEventBase(w.display) + ShmCompletion;
  if (w.direct) {
    // Its data is the page being sent, set for each request.
    w.page_image = XCreateImage(w.display, w.visual, w.depth, ZPixmap, 0, nullptr, w.width,
                                w.height, 32, w.width * 4);
  } else {
    // Another pixel format: the image holds a converted copy (Xlib frees it with free()).
    w.converted =
        XCreateImage(w.display, w.visual, w.depth, ZPixmap, 0, nullptr, w.width, w.height, 32, 0);
    if (w.converted != nullptr) {
      w.converted->data = static_cast<char*>(
          std::calloc(static_cast<std::size_t>(w.converted->bytes_per_line), w.height));
      if (w.converted->data == nullptr) {
        XDestroyImage(w.converted);
        w.converted = nullptr;
      }
    }
  }
  if (w.page_image == nullptr && w.converted == nullptr) {
    error = "cannot make the screen image";
    return false;
  }
  return true;
}

void release_images(X11Window& w) {
  bool detached = false;
  for (PageImage& slot : w.shm_page) {
    if (slot.image == nullptr) continue;
    if (!w.lost.load()) {
      XShmDetach(w.display, &slot.shm);
      detached = true;
    }
    slot.image->data = nullptr;  // our mapping belongs to the page's surface
    XDestroyImage(slot.image);
    slot.image = nullptr;
  }
  if (w.scaled != nullptr && w.scaled_shm.shmaddr != nullptr) {
    if (!w.lost.load()) {
      XShmDetach(w.display, &w.scaled_shm);
      detached = true;
    }
    w.scaled->data = nullptr;
    shmdt(w.scaled_shm.shmaddr);
    w.scaled_shm = XShmSegmentInfo{};
  }
  if (w.scaled != nullptr) {
    XDestroyImage(w.scaled);  // frees our own memory, if the image has any
    w.scaled = nullptr;
  }
  if (w.upload != 0 && !w.lost.load()) {
    XRenderFreePicture(w.display, w.window_picture);
    XRenderFreePicture(w.display, w.upload_picture);
    XFreePixmap(w.display, w.upload);
  }
  w.upload = 0;
  if (detached && !w.lost.load()) XSync(w.display, False);
  if (w.page_image != nullptr) {
    w.page_image->data = nullptr;  // a page's memory
    XDestroyImage(w.page_image);
    w.page_image = nullptr;
  }
  if (w.converted != nullptr) {
    XDestroyImage(w.converted);
    w.converted = nullptr;
  }
}

}  // namespace rastelle::display::x11
