// The pages of an x11 window. When the server offers MIT-SHM and the visual has our pixel format,
// the pages themselves live in shared segments that the server reads; otherwise they are sent
// with XPutImage (converted for another pixel format) through the images made here.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdint>
#include <cstdlib>

#include "platform/display/x11_errors.h"
#include "platform/display/x11_window.h"

namespace rastelle::display::x11 {
namespace {

// The page memory of a surface made by make_page: our mapping of the segment goes with it (the
// server's attachment is dropped when the window is destroyed; the segment, already marked for
// removal, disappears with the last of the two).
void detach_page_memory(raster::Pixel* pixels, void*) {
  shmdt(pixels);
}

}  // namespace

bool make_page(BackendWindow* window, int index, raster::Surface& page) {
  X11Window& w = own(window);
  if (!w.shm_pages || index < 0 || index >= kPageSlots || w.shm_page[index].image != nullptr ||
      w.width == 0 || w.height == 0 || w.lost.load() ||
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

bool make_images(X11Window& w, std::string& error) {
  if (w.width == 0 || w.height == 0) return true;  // nothing to show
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
