/*
 * Opens a private X connection, puts one window on it and feeds its events to a DialogContent
 * until that gives an answer. The order is connect, create, run: create needs the display and font
 * that connect sets up, and the drawing helpers need the window and graphics context that create
 * makes. Xlib reports a broken connection through lost_, which the event loop turns into a
 * cancelled dialog and the destructor checks before it sends requests.
 */
#include "platform/desktop/x11/x11_dialog_window.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdlib>

#include "platform/desktop/modal_pump.h"
#include "platform/display/x11/x11_probe.h"
#include "platform/display/x11/x11_properties.h"
#include "platform/display/x11/x11_threads.h"

namespace rastelle::desktop {
namespace {

// Xlib would wait without limit for a server that does not answer (a message box may well be
// about that server); a live one answers at once.
constexpr std::chrono::milliseconds kServerAnswerWait{1000};

// Xlib calls this in place of its default handler, which ends the process. `lost` points at the
// window object's lost_ flag, so that object must live as long as the connection; the destructor
// closes the display itself.
void note_lost_connection(Display*, void* lost) {
  *static_cast<bool*>(lost) = true;
}

}  // namespace

// Works from any stage of setup, since members that were not reached are still null or zero.
DialogWindow::~DialogWindow() {
  if (display_ == nullptr) return;
  if (!lost_) {
    if (gc_ != nullptr) XFreeGC(display_, gc_);
    if (window_ != 0) XDestroyWindow(display_, window_);
  }
  if (font_ != nullptr) {
    // XFreeFont sends a request to the server, so it suits only a font loaded here over a live
    // connection. In the other cases XFreeFontInfo releases just the client's copy of the
    // measures.
    if (font_loaded_ && !lost_)
      XFreeFont(display_, font_);
    else
      XFreeFontInfo(nullptr, font_, 1);
  }
  XCloseDisplay(display_);
}

// A failure after XOpenDisplay leaves display_ set, and the destructor closes it. Only a silent
// server is turned away by the probe; with other answers XOpenDisplay decides.
bool DialogWindow::connect() {
  if (!display::x11_init_threads()) return false;
  if (const char* name = std::getenv("DISPLAY"); name != nullptr && *name != '\0') {
    const display::x11::ProbeResult probe = display::x11::probe_display(name, kServerAnswerWait);
    if (probe.answer == display::x11::ProbeAnswer::kSilent) return false;
  }
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) return false;
  XSetIOErrorExitHandler(display_, note_lost_connection, &lost_);
  Display* d = display_;
  const int screen = DefaultScreen(d);
  font_ = XLoadQueryFont(d, "fixed");
  font_loaded_ = font_ != nullptr;
  // Without "fixed", the measures come from the font of the screen's default graphics context.
  // What comes back then has no font ID that could be selected, which is why create calls XSetFont
  // only when font_loaded_ is set.
  if (!font_loaded_) font_ = XQueryFont(d, XGContextFromGC(DefaultGC(d, screen)));
  return font_ != nullptr;
}

void DialogWindow::create(const std::string& title, const char* res_class, int width, int height) {
  Display* d = display_;
  const int screen = DefaultScreen(d);
  width_ = width;
  height_ = height;

  // A 520-pixel window on a 1024-pixel screen starts at 252. A window larger than the screen
  // starts at 0, so its top-left stays visible.
  const int x = std::max(0, (DisplayWidth(d, screen) - width) / 2);
  const int y = std::max(0, (DisplayHeight(d, screen) - height) / 2);
  window_ = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, width, height, 1,
                                BlackPixel(d, screen), WhitePixel(d, screen));
  display::x11::set_top_level_properties(d, window_,
                                         display::x11::TopLevelProperties{
                                             .caption = title,
                                             .res_class = res_class,
                                             .x = x,
                                             .y = y,
                                             .width = width,
                                             .height = height,
                                             .dialog = true,
                                         });
  delete_window_ = XInternAtom(d, "WM_DELETE_WINDOW", False);
  protocols_ = XInternAtom(d, "WM_PROTOCOLS", False);
  // Selected before the window is mapped, so that the first Expose and the MapNotify are not
  // missed. StructureNotifyMask brings both MapNotify, on which next_event takes the focus, and
  // DestroyNotify, which ends run.
  XSelectInput(
      d, window_,
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  gc_ = XCreateGC(d, window_, 0, nullptr);
  if (font_loaded_) XSetFont(d, gc_, font_->fid);
  XMapRaised(d, window_);
  XFlush(d);
}

DialogContent::Reply DialogWindow::run(DialogContent& content) {
  using Reply = DialogContent::Reply;
  XEvent e;
  while (next_event(e)) {
    Reply reply = Reply::kOpen;
    // A ClientMessage falls to the default case below, so the reply from close() survives the
    // switch.
    if (is_close_request(e)) reply = content.close();
    switch (e.type) {
      case Expose:
        // The count tells how many Expose events of the same series follow. Drawing on the last
        // one is enough, because draw() paints the whole window.
        if (e.xexpose.count == 0) content.draw();
        break;
      case KeyPress:
        reply = content.key(e.xkey);
        break;
      case ButtonPress:
        reply = content.press(e.xbutton);
        break;
      case ButtonRelease:
        reply = content.release(e.xbutton);
        break;
      case DestroyNotify:
        reply = Reply::kCancelled;  // taken away by someone else
        break;
      default:
        break;
    }
    if (reply != Reply::kOpen) return reply;
  }
  return Reply::kCancelled;  // the display went away, or the window under the dialog is closing
}

int DialogWindow::text_width(const std::string& s) const {
  return XTextWidth(font_, s.c_str(), static_cast<int>(s.size()));
}

bool DialogWindow::next_event(XEvent& event) {
  if (lost_) return false;
  // Opened from a window's menu, on its thread: that window goes on repainting meanwhile, and a
  // window being closed ends the dialog as cancelled.
  while (XPending(display_) == 0) {
    if (wait_readable_pumping(ConnectionNumber(display_), 1000) == PumpWait::kAbandon) return false;
    if (lost_) return false;
  }
  XNextEvent(display_, &event);
  // After a loss the event may not have been filled in, so it is not looked at.
  if (lost_) return false;
  // The server refuses the focus for a window that is not viewable, so this waits until the window
  // is mapped.
  if (event.type == MapNotify) XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  return true;
}

bool DialogWindow::is_close_request(const XEvent& e) const {
  return e.type == ClientMessage && e.xclient.message_type == protocols_ &&
         static_cast<Atom>(e.xclient.data.l[0]) == delete_window_;
}

void DialogWindow::clear() {
  fill(0, 0, width_, height_, false);
}

void DialogWindow::fill(int x, int y, int w, int h, bool black) {
  const int screen = DefaultScreen(display_);
  XSetForeground(display_, gc_,
                 black ? BlackPixel(display_, screen) : WhitePixel(display_, screen));
  // A negative size becomes 0 here; cast straight to unsigned, -1 would turn into 4294967295.
  XFillRectangle(display_, window_, gc_, x, y, static_cast<unsigned>(std::max(w, 0)),
                 static_cast<unsigned>(std::max(h, 0)));
}

// y is the baseline of the text, not its top: callers add the ascent to a row's top.
void DialogWindow::text(int x, int y, const std::string& s, bool inverted) {
  const int screen = DefaultScreen(display_);
  XSetForeground(display_, gc_,
                 inverted ? WhitePixel(display_, screen) : BlackPixel(display_, screen));
  XDrawString(display_, window_, gc_, x, y, s.c_str(), static_cast<int>(s.size()));
}

// X outlines reach one pixel past the given size: the right edge is drawn at x + w and the bottom
// edge at y + h. Fills end at x + w - 1.
void DialogWindow::frame(int x, int y, int w, int h) {
  XSetForeground(display_, gc_, BlackPixel(display_, DefaultScreen(display_)));
  XDrawRectangle(display_, window_, gc_, x, y, static_cast<unsigned>(std::max(w, 0)),
                 static_cast<unsigned>(std::max(h, 0)));
}

void DialogWindow::button(const XRectangle& r, const std::string& label, bool pressed) {
  frame(r.x, r.y, r.width, r.height);
  if (pressed) frame(r.x + 1, r.y + 1, r.width - 2, r.height - 2);
  // Centres the label and turns its position into a baseline. With height 26, ascent 11 and
  // descent 2 the baseline is (26 + 9) / 2 = 17 below the top, so the text spans rows 6 to 19.
  text(r.x + (r.width - text_width(label)) / 2,
       r.y + (r.height + font_->ascent - font_->descent) / 2, label);
}

namespace {

// A colour as a pixel of a true-colour visual: each channel scaled to its mask's bits.
unsigned long true_colour_pixel(const Visual& v, std::uint32_t rgb) {
  // For a red mask of 0xF800 the shift is 11 and the top value 31; a channel of 128 gives (128 *
  // 31 + 127) / 255 = 16, placed as 0x8000. Adding 127 rounds to nearest. An empty mask gives 0,
  // as it has no bit position to count.
  const auto channel = [](unsigned long mask, std::uint32_t value) {
    if (mask == 0) return 0ul;
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return ((value * top + 127) / 255) << shift;
  };
  return channel(v.red_mask, (rgb >> 16) & 0xff) | channel(v.green_mask, (rgb >> 8) & 0xff) |
         channel(v.blue_mask, rgb & 0xff);
}

}  // namespace

void DialogWindow::picture(const std::uint32_t* pixels, int stride, int width, int height) {
  if (width <= 0 || height <= 0) return;
  Visual* v = visual();
  const int screen = DefaultScreen(display_);
  // Created without data so that Xlib works out bytes_per_line for this depth; the buffer is sized
  // from that. It comes from malloc because XDestroyImage frees it.
  XImage* image = XCreateImage(display_, v, DefaultDepth(display_, screen), ZPixmap, 0, nullptr,
                               width, height, 32, 0);
  if (image == nullptr) return;
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) *
                                               static_cast<std::size_t>(height)));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return;
  }
  const bool true_colour = v->c_class == TrueColor || v->c_class == DirectColor;
  const unsigned long black = BlackPixel(display_, screen), white = WhitePixel(display_, screen);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t rgb = pixels[static_cast<std::size_t>(y) * stride + x];
      // The plain average of the channels decides: 0xFF8000 gives (255 + 128 + 0) / 3 = 127 and so
      // turns black.
      const unsigned grey = (((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff)) / 3;
      XPutPixel(image, x, y,
                true_colour   ? true_colour_pixel(*v, rgb)
                : grey >= 128 ? white
                              : black);
    }
  }
  XPutImage(display_, window_, gc_, image, 0, 0, 0, 0, width, height);
  XDestroyImage(image);  // frees the pixels too
}

void DialogWindow::flush() {
  XFlush(display_);
}

}  // namespace rastelle::desktop
