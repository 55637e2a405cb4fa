// Making, showing and taking down an x11 window. A window without caption is undecorated and
// gets a frame of our own (painted here, dragged in x11_events.cpp).
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "platform/display/x11/x11_errors.h"
#include "platform/display/x11/x11_probe.h"
#include "platform/display/x11/x11_properties.h"
#include "platform/display/x11/x11_server_watch.h"
#include "platform/display/x11/x11_threads.h"
#include "platform/display/x11/x11_window.h"

namespace rastelle::display::x11 {
namespace {

int count_bits(unsigned long mask) {
  return __builtin_popcountl(mask);
}
int lowest_bit(unsigned long mask) {
  return mask == 0 ? 0 : __builtin_ctzl(mask);
}

void on_lost_connection(Display*, void* data) {
  static_cast<X11Window*>(data)->lost.store(true);
}

bool root_supports(Display* d, ::Window root, Atom wanted) {
  const std::vector<long> supported =
      read_property32(d, root, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 4096);
  return std::find(supported.begin(), supported.end(), static_cast<long>(wanted)) !=
         supported.end();
}

void set_window_properties(X11Window& w, const WindowSpec& spec, int outer_w, int outer_h) {
  Display* d = w.display;
  set_top_level_properties(d, w.window,
                           TopLevelProperties{.caption = spec.caption,
                                              .res_class = "BGILibrary",
                                              .x = spec.left,
                                              .y = spec.top,
                                              .width = outer_w,
                                              .height = outer_h});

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
  write_property32(d, w.window, motif_atom, motif_atom, motif);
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

// The display last found silent, and when. Opening one window asks the server up to three times
// (the screen's size, the desktop's scale, the window itself): a silent verdict stands for one
// wait, so that together they give up within one wait rather than three.
struct SilentDisplay {
  std::mutex mutex;
  std::string name;
  std::chrono::steady_clock::time_point found;
};
SilentDisplay& silent_display() {
  static SilentDisplay* const instance = new SilentDisplay;  // used by window threads at exit
  return *instance;
}

bool recently_silent(const char* name) {
  SilentDisplay& s = silent_display();
  std::lock_guard lock(s.mutex);
  return s.name == name &&
         std::chrono::steady_clock::now() - s.found < server_answer_limits().opening;
}

void note_silent(const char* name) {
  SilentDisplay& s = silent_display();
  std::lock_guard lock(s.mutex);
  s.name = name;
  s.found = std::chrono::steady_clock::now();
}

// Asks the server named by DISPLAY whether it answers. False with a message in `error` when it
// does not; `refusal` gets the reason a server gave for refusing a client, if it did.
bool display_answers(std::string& error, std::string& refusal) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return true;  // Xlib says what is missing
  bool silent = recently_silent(name);
  if (!silent) {
    const ProbeResult probe = probe_display(name, server_answer_limits().opening);
    silent = probe.answer == ProbeAnswer::kSilent;
    if (silent) note_silent(name);
    refusal = probe.refusal;
  }
  if (silent) {
    error = std::string("display ") + name + " does not answer";
    return false;
  }
  return true;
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

void ignore_lost_connection(Display*, void*) {}

}  // namespace

unsigned long visual_pixel(const X11Window& w, raster::Pixel p) {
  const unsigned long r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
  return ((r >> (8 - w.red_bits)) << w.red_shift) | ((g >> (8 - w.green_bits)) << w.green_shift) |
         ((b >> (8 - w.blue_bits)) << w.blue_shift);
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

BackendWindow* create(const WindowSpec& spec, ThreadWake& /*wake: the connection wakes*/,
                      std::string& error) {
  if (!x11_init_threads()) {
    error = "cannot open display: Xlib cannot serve several threads";
    return nullptr;
  }
  std::string refusal;
  if (!display_answers(error, refusal)) return nullptr;
  auto w = std::make_unique<X11Window>();
  w->display = open_display();
  if (w->display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    error = refusal.empty() ? no_display_message(name)
                            : std::string("cannot open display \"") + name +
                                  "\": the X server refused the connection: " + refusal;
    return nullptr;
  }
  w->display_name = DisplayString(w->display);
  Display* d = w->display;
  XSetIOErrorExitHandler(d, on_lost_connection, w.get());
  watch_server(*w);
  const ServerWait wait(*w);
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
  attributes.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                          ButtonReleaseMask | PointerMotionMask | StructureNotifyMask |
                          PropertyChangeMask | FocusChangeMask;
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
  // For this connection only: a held key then repeats as presses, without releases between.
  Bool detectable = False;
  w->repeats_detectable = XkbSetDetectableAutoRepeat(d, True, &detectable) && detectable;
  set_window_properties(*w, spec, outer_w, outer_h);
  if (w->scale > 1) set_up_server_scaling(*w);
  if (!make_images(*w, error)) {
    XCloseDisplay(d);
    return nullptr;
  }
  return w.release();
}

void show(BackendWindow* window) {
  X11Window& w = own(window);
  if (w.lost.load()) return;
  XMapWindow(w.display, w.window);
  XFlush(w.display);
}

void destroy(BackendWindow* window) {
  if (window == nullptr) return;
  X11Window* w = &own(window);
  {
    const ServerWait wait(*w);
    release_images(*w);
    destroy_menu_popup(w->menu, w->display, !w->lost.load());
    if (!w->lost.load()) {
      if (w->busy_cursor != 0) XFreeCursor(w->display, w->busy_cursor);
      XDestroyWindow(w->display, w->window);
    }
    XFreeGC(w->display, w->gc);  // Xlib's own memory too: freed on a lost connection as well
    XCloseDisplay(w->display);
  }
  delete w;
}

X11Window::~X11Window() {
  unwatch_server(*this);
}

X11MenuOwner menu_owner(const X11Window& w) {
  return X11MenuOwner{w.display, w.window,  w.root, w.visual, w.depth,
                      w.frame_x, w.frame_y, w.gc,   w.scale};
}

void show_menu(BackendWindow* window, const raster::Surface* picture, int x, int y) {
  X11Window& w = own(window);
  if (w.lost.load()) return;
  show_menu_popup(w.menu, menu_owner(w), picture, x, y);
}

const char* display_name(BackendWindow* window) {
  return own(window).display_name.c_str();
}

bool display_silent(BackendWindow* window) {
  return own(window).silent.load();
}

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

bool screen_size(int& width, int& height) {
  if (!x11_init_threads()) return false;
  std::string error, refusal;
  if (!display_answers(error, refusal)) return false;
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
  std::string error, refusal;
  if (!display_answers(error, refusal)) return 1;  // a silent server would hold us forever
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

}  // namespace rastelle::display::x11
