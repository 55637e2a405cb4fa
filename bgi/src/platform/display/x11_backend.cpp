// The x11 backend: one X connection per window, opened on the window thread. When the server
// offers MIT-SHM and the visual has our pixel format, the pages themselves live in shared
// segments and are shown without a copy; otherwise they are sent with XPutImage (converted for
// another pixel format). A window without caption is undecorated and gets a frame of our own
// that moves the window when dragged.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/display/backend.h"
#include "platform/display/x11_errors.h"
#include "platform/display/x11_menu_popup.h"
#include "platform/display/x11_threads.h"

namespace rastelle::display {
namespace {

// How long `finish` waits for the server to read pages presented in place. A local server takes
// a few milliseconds for a whole page; one that takes longer has stalled (another client holds
// a server grab, say), and drawing calls, which wait for the page meanwhile, must not stall
// with it.
constexpr std::chrono::milliseconds kPageReadWait{100};

// A page in a shared-memory segment that the server has attached (read-only).
struct PageImage {
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
};

struct X11Window : BackendWindow {
  Display* display = nullptr;
  ::Window window = 0;
  ::Window root = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  int width = 0;  // drawing area
  int height = 0;
  int frame_x = 0;  // our own frame around it (undecorated windows), in screen pixels
  int frame_y = 0;
  bool captioned = true;
  // Each drawing-area pixel is a scale x scale block on the screen. Where the server offers
  // RENDER, it enlarges: a repaint goes to `upload` (a pixmap of the drawing area's size) as at
  // scale 1, and is composited from there with a scaling transform and the nearest filter.
  // Otherwise the pages are ours and each repaint is enlarged into `scaled` (shared with the
  // server when it can be) and sent from there.
  int scale = 1;
  Pixmap upload = 0;
  Picture upload_picture = 0;
  Picture window_picture = 0;
  XImage* scaled = nullptr;
  XShmSegmentInfo scaled_shm{};

  // How pages reach the server. A direct visual (our pixel format) with working MIT-SHM: each
  // page lives in a shared segment that the server reads (shm_page). A direct visual without
  // it: XPutImage straight from the page (page_image, whose data is set for each request).
  // Another visual: a converted copy of the drawing area (converted).
  bool direct = true;  // the visual's pixels are ours: 0x00RRGGBB, least significant byte first
  bool shm_pages = false;
  std::array<PageImage, kPageSlots> shm_page{};
  XImage* page_image = nullptr;
  XImage* converted = nullptr;
  // Pages presented in place whose completion event has not come yet; `stalled` once a wait for
  // them ran out, until they have all come.
  int completion_type = -1;
  int completions_pending = 0;
  bool stalled = false;
  int red_shift = 16, green_shift = 8, blue_shift = 0, red_bits = 8, green_bits = 8, blue_bits = 8;

  Atom wm_protocols = 0, wm_delete_window = 0, net_frame_extents = 0, net_wm_moveresize = 0;
  bool wm_moves = false;  // the window manager moves windows on request
  bool dragging = false;  // moving the window ourselves (no window manager)
  int drag_dx = 0, drag_dy = 0;
  int window_x = 0, window_y = 0;  // outer position, from the last configure event
  std::atomic<bool> lost{false};
  bool lost_reported = false;
  Cursor busy_cursor = 0;  // made on first use
  X11MenuPopup menu;
};

X11Window& own(BackendWindow* window) {
  return *static_cast<X11Window*>(window);
}

int count_bits(unsigned long mask) {
  return __builtin_popcountl(mask);
}
int lowest_bit(unsigned long mask) {
  return mask == 0 ? 0 : __builtin_ctzl(mask);
}

unsigned long visual_pixel(const X11Window& w, raster::Pixel p) {
  const unsigned long r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
  return ((r >> (8 - w.red_bits)) << w.red_shift) | ((g >> (8 - w.green_bits)) << w.green_shift) |
         ((b >> (8 - w.blue_bits)) << w.blue_shift);
}

void on_lost_connection(Display*, void* data) {
  static_cast<X11Window*>(data)->lost.store(true);
}

// Caption bytes as UTF-8 for _NET_WM_NAME (kept when they are UTF-8 already, else read as
// Latin-1) and as Latin-1 for WM_NAME.
void caption_texts(const std::string& caption, std::string& utf8, std::string& latin1) {
  bool valid = true;
  std::string decoded;
  for (std::size_t i = 0; i < caption.size() && valid;) {
    const auto c = static_cast<unsigned char>(caption[i]);
    const int length = c < 0x80         ? 1
                       : (c >> 5) == 6  ? 2
                       : (c >> 4) == 14 ? 3
                       : (c >> 3) == 30 ? 4
                                        : 0;
    if (length == 0 || i + length > caption.size()) {
      valid = false;
      break;
    }
    unsigned code = length == 1 ? c : c & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(caption[i + k]);
      if ((next & 0xc0) != 0x80) valid = false;
      code = (code << 6) | (next & 0x3f);
    }
    decoded += code <= 0xff ? static_cast<char>(code) : '?';
    i += length;
  }
  if (valid) {
    utf8 = caption;
    latin1 = decoded;
    return;
  }
  utf8.clear();
  for (unsigned char c : caption) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xc0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  latin1 = caption;
}

bool root_supports(Display* d, ::Window root, Atom wanted) {
  const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  bool found = false;
  if (XGetWindowProperty(d, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (format == 32) {
      const auto* atoms = reinterpret_cast<const Atom*>(data);
      for (unsigned long i = 0; i < count && !found; ++i)
        found = atoms[i] == wanted;
    }
    XFree(data);
  }
  return found;
}

void set_window_properties(X11Window& w, const WindowSpec& spec, int outer_w, int outer_h) {
  Display* d = w.display;
  std::string utf8, latin1;
  caption_texts(spec.caption, utf8, latin1);
  XStoreName(d, w.window, latin1.c_str());
  const Atom utf8_string = XInternAtom(d, "UTF8_STRING", False);
  XChangeProperty(d, w.window, XInternAtom(d, "_NET_WM_NAME", False), utf8_string, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(utf8.data()),
                  static_cast<int>(utf8.size()));

  XClassHint class_hint;
  char res_name[] = "rastelle";
  char res_class[] = "BGILibrary";
  class_hint.res_name = res_name;
  class_hint.res_class = res_class;
  XSetClassHint(d, w.window, &class_hint);

  XWMHints wm_hints{};
  wm_hints.flags = InputHint | StateHint;
  wm_hints.input = True;
  wm_hints.initial_state = NormalState;
  XSetWMHints(d, w.window, &wm_hints);

  // Not resizable: the smallest and the largest size are the size.
  XSizeHints size{};
  size.flags = PPosition | USPosition | PMinSize | PMaxSize | PWinGravity;
  size.x = spec.left;
  size.y = spec.top;
  size.min_width = size.max_width = outer_w;
  size.min_height = size.max_height = outer_h;
  size.win_gravity = NorthWestGravity;
  XSetWMNormalHints(d, w.window, &size);

  XSetWMProtocols(d, w.window, &w.wm_delete_window, 1);

  // Motif hints: a captioned window may be moved, minimised and closed (no maximise); a window
  // without caption gets no decoration at all.
  enum : long { kFunctions = 1, kDecorations = 2 };
  enum : long { kFuncMove = 4, kFuncMinimize = 8, kFuncClose = 32 };
  enum : long { kDecorBorder = 2, kDecorTitle = 8, kDecorMenu = 16, kDecorMinimize = 32 };
  long motif[5] = {0, 0, 0, 0, 0};
  if (w.captioned) {
    motif[0] = kFunctions | kDecorations;
    motif[1] = kFuncMove | kFuncMinimize | kFuncClose;
    motif[2] = kDecorBorder | kDecorTitle | kDecorMenu | kDecorMinimize;
  } else {
    motif[0] = kDecorations;
  }
  const Atom motif_atom = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  XChangeProperty(d, w.window, motif_atom, motif_atom, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);

  const long pid = static_cast<long>(getpid());
  XChangeProperty(d, w.window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
}

// The visual decides whether the picture can be the image itself.
bool examine_visual(X11Window& w, std::string& error) {
  Visual* v = w.visual;
  if (v->c_class != TrueColor && v->c_class != DirectColor) {
    error = "the display's default visual is not TrueColor";
    return false;
  }
  w.red_shift = lowest_bit(v->red_mask);
  w.green_shift = lowest_bit(v->green_mask);
  w.blue_shift = lowest_bit(v->blue_mask);
  w.red_bits = std::min(8, count_bits(v->red_mask));
  w.green_bits = std::min(8, count_bits(v->green_mask));
  w.blue_bits = std::min(8, count_bits(v->blue_mask));
  int formats = 0;
  int bits_per_pixel = 0;
  if (XPixmapFormatValues* list = XListPixmapFormats(w.display, &formats)) {
    for (int i = 0; i < formats; ++i)
      if (list[i].depth == w.depth) bits_per_pixel = list[i].bits_per_pixel;
    XFree(list);
  }
  w.direct = v->red_mask == 0xff0000 && v->green_mask == 0xff00 && v->blue_mask == 0xff &&
             bits_per_pixel == 32 && ImageByteOrder(w.display) == LSBFirst;
  return true;
}

// The page memory of a surface made by make_page: our mapping of the segment goes with it (the
// server's attachment is dropped when the window is destroyed; the segment, already marked for
// removal, disappears with the last of the two).
void detach_page_memory(raster::Pixel* pixels, void*) {
  shmdt(pixels);
}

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

// Scaling by the server (RENDER), for a visual of our pixel format; false when it is not to be
// had, and then nothing is left made.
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

// The images for pages in our memory; false with a message when they cannot be made.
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

void draw_frame(X11Window& w) {
  if (w.captioned || w.lost.load()) return;
  const int area_w = w.width * w.scale, area_h = w.height * w.scale;
  const int outer_w = area_w + 2 * w.frame_x, outer_h = area_h + 2 * w.frame_y;
  XSetForeground(w.display, w.gc, visual_pixel(w, 0xd4d0c8));  // the dialog frame's face
  const XRectangle sides[4] = {
      {0, 0, static_cast<unsigned short>(outer_w), static_cast<unsigned short>(w.frame_y)},
      {0, static_cast<short>(w.frame_y + area_h), static_cast<unsigned short>(outer_w),
       static_cast<unsigned short>(w.frame_y)},
      {0, 0, static_cast<unsigned short>(w.frame_x), static_cast<unsigned short>(outer_h)},
      {static_cast<short>(w.frame_x + area_w), 0, static_cast<unsigned short>(w.frame_x),
       static_cast<unsigned short>(outer_h)},
  };
  XFillRectangles(w.display, w.window, w.gc, const_cast<XRectangle*>(sides), 4);
  if (w.frame_x > 0 && w.frame_y > 0) {
    XSetForeground(w.display, w.gc, visual_pixel(w, 0x404040));  // its outer edge
    XSetLineAttributes(w.display, w.gc, static_cast<unsigned>(w.scale), LineSolid, CapButt,
                       JoinMiter);
    const int inset = w.scale / 2;  // a wide line's middle: it then lies inside the window
    XDrawRectangle(w.display, w.window, w.gc, inset, inset, outer_w - 1 - 2 * inset,
                   outer_h - 1 - 2 * inset);
    XSetLineAttributes(w.display, w.gc, 0, LineSolid, CapButt, JoinMiter);
  }
}

// Asks the window manager to move the window with the pointer, or moves it ourselves.
void begin_move(X11Window& w, const XButtonEvent& press) {
  if (w.wm_moves) {
    XUngrabPointer(w.display, CurrentTime);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = w.window;
    message.xclient.message_type = w.net_wm_moveresize;
    message.xclient.format = 32;
    message.xclient.data.l[0] = press.x_root;
    message.xclient.data.l[1] = press.y_root;
    message.xclient.data.l[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
    message.xclient.data.l[3] = static_cast<long>(press.button);
    message.xclient.data.l[4] = 1;  // a normal application asks
    XSendEvent(w.display, w.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &message);
    XFlush(w.display);
  } else {
    w.dragging = true;
    w.drag_dx = press.x_root - w.window_x;
    w.drag_dy = press.y_root - w.window_y;
  }
}

bool read_frame_extents(X11Window& w, Event& out) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(w.display, w.window, w.net_frame_extents, 0, 4, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) != Success ||
      data == nullptr)
    return false;
  bool found = false;
  if (format == 32 && count == 4) {
    const auto* e = reinterpret_cast<const long*>(data);  // left, right, top, bottom
    const long scale = w.scale;
    const auto clamp = [scale](long v) {
      return static_cast<int>((std::clamp(v, 0L, 10000L) + scale / 2) / scale);  // page pixels
    };
    out.type = EventType::kFrameExtents;
    out.rect = raster::Rect{clamp(e[0]), clamp(e[2]), clamp(e[1]), clamp(e[3])};
    found = true;
  }
  XFree(data);
  return found;
}

unsigned modifiers_of(unsigned state) {
  unsigned m = 0;
  if ((state & ShiftMask) != 0) m |= kShiftModifier;
  if ((state & ControlMask) != 0) m |= kControlModifier;
  if ((state & Mod1Mask) != 0) m |= kAltModifier;
  return m;
}

X11MenuOwner menu_owner(const X11Window& w) {
  return X11MenuOwner{w.display, w.window,  w.root, w.visual, w.depth,
                      w.frame_x, w.frame_y, w.gc,   w.scale};
}

bool in_drawing_area(const X11Window& w, int x, int y) {
  return x >= 0 && y >= 0 && x < w.width && y < w.height;
}

// Screen pixels to page pixels: the page pixel whose block holds the point.
int to_page(int v, int scale) {
  return v >= 0 ? v / scale : -((-v + scale - 1) / scale);
}
int to_page_end(int v, int scale) {  // one past a last screen pixel: the block's end
  return -to_page(-v, scale);
}

// Translates one X event; false when it means nothing to the runtime.
bool translate(X11Window& w, XEvent& xe, Event& out) {
  if (xe.type == MappingNotify) {
    XRefreshKeyboardMapping(&xe.xmapping);
    return false;
  }
  bool menu_event = false;
  if (translate_menu_event(w.menu, menu_owner(w), xe, out, menu_event)) return true;
  if (menu_event) return false;
  // Keys typed while the menu holds the keyboard come to its popup: they are the window's.
  const bool menu_key =
      xe.type == KeyPress && w.menu.window != 0 && xe.xany.window == w.menu.window;
  if (xe.xany.window != w.window && !menu_key) return false;
  switch (xe.type) {
    case Expose: {
      const XExposeEvent& e = xe.xexpose;
      if (!w.captioned &&
          (e.x < w.frame_x || e.y < w.frame_y || e.x + e.width > w.frame_x + w.width * w.scale ||
           e.y + e.height > w.frame_y + w.height * w.scale))
        draw_frame(w);
      out.type = EventType::kExpose;
      const int x = e.x - w.frame_x, y = e.y - w.frame_y;
      out.rect = raster::intersect(
          raster::Rect{to_page(x, w.scale), to_page(y, w.scale), to_page_end(x + e.width, w.scale),
                       to_page_end(y + e.height, w.scale)},
          raster::Rect{0, 0, w.width, w.height});
      return !out.rect.empty();
    }
    case KeyPress: {
      char text[8];
      KeySym keysym = NoSymbol;
      const int n = XLookupString(&xe.xkey, text, sizeof text, &keysym, nullptr);
      out.type = EventType::kKey;
      out.keysym = static_cast<std::uint32_t>(keysym);
      out.modifiers = modifiers_of(xe.xkey.state);
      out.text_length = std::max(0, std::min<int>(n, static_cast<int>(out.text.size())));
      std::memcpy(out.text.data(), text, out.text_length);
      return true;
    }
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& b = xe.xbutton;
      const int x = to_page(b.x - w.frame_x, w.scale), y = to_page(b.y - w.frame_y, w.scale);
      if (b.button == 4 || b.button == 5) {
        if (xe.type != ButtonPress) return false;
        out.type = EventType::kWheel;
        out.wheel = b.button == 4 ? 1 : -1;
        out.root_x = to_page(b.x_root, w.scale);
        out.root_y = to_page(b.y_root, w.scale);
        out.x = x;
        out.y = y;
        return true;
      }
      if (xe.type == ButtonRelease && w.dragging) {
        w.dragging = false;
        return false;
      }
      if (!in_drawing_area(w, x, y)) {
        // The frame of a window without caption moves it, as a caption bar would.
        if (xe.type == ButtonPress && b.button == Button1 && !w.captioned) begin_move(w, b);
        // A right click there opens the window menu, as on a caption bar.
        if (xe.type == ButtonPress && b.button == Button3 && !w.captioned) {
          out.type = EventType::kMenuRequest;
          out.x = x;
          out.y = y;
          out.root_x = to_page(b.x_root, w.scale);
          out.root_y = to_page(b.y_root, w.scale);
          return true;
        }
        return false;
      }
      out.type = xe.type == ButtonPress ? EventType::kButtonPress : EventType::kButtonRelease;
      out.button = static_cast<int>(b.button);
      out.x = x;
      out.y = y;
      out.root_x = to_page(b.x_root, w.scale);
      out.root_y = to_page(b.y_root, w.scale);
      return out.button <= 3 || out.button == 8 || out.button == 9;
    }
    case MotionNotify: {
      const XMotionEvent& m = xe.xmotion;
      if (w.dragging) {
        XMoveWindow(w.display, w.window, m.x_root - w.drag_dx, m.y_root - w.drag_dy);
        return false;
      }
      const int x = to_page(m.x - w.frame_x, w.scale), y = to_page(m.y - w.frame_y, w.scale);
      if (!in_drawing_area(w, x, y)) return false;
      out.type = EventType::kMotion;
      out.x = x;
      out.y = y;
      out.root_x = to_page(m.x_root, w.scale);
      out.root_y = to_page(m.y_root, w.scale);
      return true;
    }
    case ClientMessage:
      if (xe.xclient.message_type == w.wm_protocols && xe.xclient.format == 32 &&
          static_cast<Atom>(xe.xclient.data.l[0]) == w.wm_delete_window) {
        out.type = EventType::kClose;
        return true;
      }
      return false;
    case PropertyNotify:
      return w.captioned && xe.xproperty.atom == w.net_frame_extents &&
             xe.xproperty.state == PropertyNewValue && read_frame_extents(w, out);
    case ConfigureNotify:
      w.window_x = xe.xconfigure.x;
      w.window_y = xe.xconfigure.y;
      return false;
    default:
      return false;
  }
}

// Says which display could not be opened and what to do about it: a newcomer running a program
// from a terminal without a desktop, over ssh or in CI meets this first.
std::string no_display_message(const char* name) {
  std::string message =
      std::string("cannot open display \"") + (name != nullptr ? name : "") + "\"";
  if (name == nullptr || *name == '\0')
    message +=
        ": DISPLAY is not set. Run the program in a desktop session or set DISPLAY to a "
        "running X server (for example DISPLAY=:0)";
  else
    message += ": no X server answers there. Set DISPLAY to a running X server";
  message += ", or set RASTELLE_BACKEND=headless to run without a screen";
  return message;
}

// A server that has just lost its last client resets and refuses connections for a moment:
// a few quick tries ride that out.
Display* open_display() {
  for (int attempt = 0;; ++attempt) {
    if (Display* d = XOpenDisplay(nullptr)) return d;
    if (attempt == 4) return nullptr;
    usleep(50000);
  }
}

BackendWindow* create(const WindowSpec& spec, std::string& error) {
  if (!x11_init_threads()) {
    error = "cannot open display: Xlib cannot serve several threads";
    return nullptr;
  }
  auto w = std::make_unique<X11Window>();
  w->display = open_display();
  if (w->display == nullptr) {
    error = no_display_message(std::getenv("DISPLAY"));
    return nullptr;
  }
  Display* d = w->display;
  XSetIOErrorExitHandler(d, on_lost_connection, w.get());
  const int screen = DefaultScreen(d);
  w->root = RootWindow(d, screen);
  w->visual = DefaultVisual(d, screen);
  w->depth = DefaultDepth(d, screen);
  w->width = spec.client_width;
  w->height = spec.client_height;
  w->captioned = !spec.caption.empty();
  w->scale = std::clamp(spec.scale, 1, 4);
  if (std::int64_t{std::max(w->width, w->height)} * w->scale > 32767) {
    error = "cannot show a " + std::to_string(w->width) + " x " + std::to_string(w->height) +
            " window " + std::to_string(w->scale) +
            " times larger: the screen's sides are at most "
            "32767 pixels";
    XCloseDisplay(d);
    return nullptr;
  }
  w->frame_x = w->captioned ? 0 : spec.frame_x * w->scale;
  w->frame_y = w->captioned ? 0 : spec.frame_y * w->scale;
  w->window_x = spec.left;
  w->window_y = spec.top;
  if (!examine_visual(*w, error)) {
    XCloseDisplay(d);
    return nullptr;
  }

  const int outer_w = std::max(1, w->width * w->scale + 2 * w->frame_x);
  const int outer_h = std::max(1, w->height * w->scale + 2 * w->frame_y);
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // repaints come from the pages, never a blank fill
  attributes.border_pixel = 0;
  attributes.colormap = DefaultColormap(d, screen);
  attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | StructureNotifyMask | PropertyChangeMask;
  reset_trapped_error();
  w->window = XCreateWindow(d, w->root, spec.left, spec.top, static_cast<unsigned>(outer_w),
                            static_cast<unsigned>(outer_h), 0, w->depth, InputOutput, w->visual,
                            CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  w->gc = XCreateGC(d, w->window, 0, nullptr);
  XSync(d, False);
  if (trapped_x11_error() != 0 || w->lost.load()) {
    error = "cannot create a window on display \"" + std::string(DisplayString(d)) + "\"";
    XCloseDisplay(d);
    return nullptr;
  }
  w->wm_protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  w->wm_delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
  w->net_frame_extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  w->net_wm_moveresize = XInternAtom(d, "_NET_WM_MOVERESIZE", False);
  w->wm_moves = root_supports(d, w->root, w->net_wm_moveresize);
  set_window_properties(*w, spec, outer_w, outer_h);
  if (w->scale > 1) set_up_server_scaling(*w);
  if (!make_images(*w, error)) {
    XCloseDisplay(d);
    return nullptr;
  }
  return w.release();
}

void show(BackendWindow* window) {
  X11Window* w = &own(window);
  if (w->lost.load()) return;
  XMapWindow(w->display, w->window);
  XFlush(w->display);
}

// Enlarges `rect` of the page into the scaled image, each pixel a scale x scale block, and sends
// that part of it.
void present_scaled(X11Window& w, const raster::Surface& page, const raster::Rect& rect) {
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
                 static_cast<unsigned>(width), static_cast<unsigned>(height), True);
    ++w.completions_pending;  // the image is written again only once the server has read it
  } else {
    XPutImage(w.display, w.window, w.gc, image, left, top, left + w.frame_x, top + w.frame_y,
              static_cast<unsigned>(width), static_cast<unsigned>(height));
  }
  XFlush(w.display);
}

void present(BackendWindow* window, int index, const raster::Surface& page,
             const raster::Rect& area) {
  X11Window& w = own(window);
  if (w.lost.load() || page.width() != w.width || page.height() != w.height) return;
  const raster::Rect rect = raster::intersect(area, page.bounds());
  if (rect.empty()) return;
  if (w.scaled != nullptr) {
    present_scaled(w, page, rect);
    return;
  }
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
                 True);
    ++w.completions_pending;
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

int connection_fd(BackendWindow* window) {
  X11Window* w = &own(window);
  return ConnectionNumber(w->display);
}

bool next_event(BackendWindow* window, Event& event) {
  X11Window* w = &own(window);
  while (!w->lost.load() && XPending(w->display) > 0) {
    if (w->lost.load()) break;
    XEvent xe;
    XNextEvent(w->display, &xe);
    if (xe.type == w->completion_type) {
      count_completion(*w);
      continue;
    }
    event = Event{};
    if (translate(*w, xe, event)) return true;
  }
  if (w->lost.load() && !w->lost_reported) {
    w->lost_reported = true;
    event = Event{};
    event.type = EventType::kLost;
    return true;
  }
  return false;
}

void destroy(BackendWindow* window) {
  if (window == nullptr) return;
  X11Window* w = &own(window);
  release_images(*w);
  destroy_menu_popup(w->menu, w->display, !w->lost.load());
  if (!w->lost.load()) {
    if (w->busy_cursor != 0) XFreeCursor(w->display, w->busy_cursor);
    XFreeGC(w->display, w->gc);
    XDestroyWindow(w->display, w->window);
  }
  XCloseDisplay(w->display);
  delete w;
}

void ignore_lost_connection(Display*, void*) {}

void set_busy_cursor(BackendWindow* window, bool busy) {
  X11Window& w = own(window);
  if (w.lost.load()) return;
  if (busy) {
    if (w.busy_cursor == 0) w.busy_cursor = XCreateFontCursor(w.display, XC_watch);
    XDefineCursor(w.display, w.window, w.busy_cursor);
  } else {
    XUndefineCursor(w.display, w.window);  // back to the arrow the window started with
  }
  XFlush(w.display);
}

void show_menu(BackendWindow* window, const raster::Surface* picture, int x, int y) {
  X11Window& w = own(window);
  if (w.lost.load()) return;
  show_menu_popup(w.menu, menu_owner(w), picture, x, y);
}

bool screen_size(int& width, int& height) {
  if (!x11_init_threads()) return false;
  Display* d = open_display();
  if (d == nullptr) return false;
  XSetIOErrorExitHandler(d, ignore_lost_connection, nullptr);
  width = DisplayWidth(d, DefaultScreen(d));
  height = DisplayHeight(d, DefaultScreen(d));
  XCloseDisplay(d);
  return true;
}

// Xft.dpi from the server's resources (what desktops set for their scale) / 96, rounded down.
int desktop_scale() {
  if (!x11_init_threads()) return 1;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 1;
  double dpi = 0;
  if (const char* resources = XResourceManagerString(d)) {
    const std::string text(resources);
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(start, end - start);
      if (line.rfind("Xft.dpi:", 0) == 0) dpi = std::strtod(line.c_str() + 8, nullptr);
      start = end + 1;
    }
  }
  XCloseDisplay(d);
  if (!(dpi >= 96)) return 1;  // also NaN
  return static_cast<int>(std::min(dpi / 96, 4.0));
}

}  // namespace

const Backend kX11Backend = {
    "x11",         true,       create,  show,        make_page,       present,   finish,       busy,
    connection_fd, next_event, destroy, screen_size, set_busy_cursor, show_menu, desktop_scale};

}  // namespace rastelle::display
