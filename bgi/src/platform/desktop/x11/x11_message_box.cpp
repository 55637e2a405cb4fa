#include "platform/desktop/x11/x11_message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/display/x11/x11_probe.h"
#include "platform/display/x11/x11_properties.h"
#include "platform/display/x11/x11_threads.h"

namespace rastelle::desktop {
namespace {

constexpr int kMargin = 20;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr std::size_t kWrapColumn = 72;
constexpr std::chrono::milliseconds kServerAnswerWait{1000};

// The text in lines of at most kWrapColumn characters, broken at spaces where possible.
std::vector<std::string> wrap(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t newline = text.find('\n', start);
    std::string paragraph =
        text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    while (paragraph.size() > kWrapColumn) {
      std::size_t cut = paragraph.rfind(' ', kWrapColumn);
      if (cut == std::string::npos || cut == 0) cut = kWrapColumn;
      lines.push_back(paragraph.substr(0, cut));
      paragraph.erase(0, paragraph[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(paragraph);
    if (newline == std::string::npos) break;
    start = newline + 1;
  }
  return lines;
}

struct Box {
  Display* display;
  ::Window window;
  GC gc;
  XFontStruct* font;
  std::vector<std::string> lines;
  int width, height, line_height;
  XRectangle button;
  bool pressed = false;
};

void draw(Box& b) {
  const int screen = DefaultScreen(b.display);
  XSetForeground(b.display, b.gc, WhitePixel(b.display, screen));
  XFillRectangle(b.display, b.window, b.gc, 0, 0, b.width, b.height);
  XSetForeground(b.display, b.gc, BlackPixel(b.display, screen));
  int y = kMargin + b.font->ascent;
  for (const std::string& line : b.lines) {
    XDrawString(b.display, b.window, b.gc, kMargin, y, line.c_str(), static_cast<int>(line.size()));
    y += b.line_height;
  }
  XDrawRectangle(b.display, b.window, b.gc, b.button.x, b.button.y, b.button.width,
                 b.button.height);
  if (b.pressed)
    XDrawRectangle(b.display, b.window, b.gc, b.button.x + 1, b.button.y + 1, b.button.width - 2,
                   b.button.height - 2);
  const char ok[] = "OK";
  const int text_width = XTextWidth(b.font, ok, 2);
  XDrawString(b.display, b.window, b.gc, b.button.x + (b.button.width - text_width) / 2,
              b.button.y + (b.button.height + b.font->ascent - b.font->descent) / 2, ok, 2);
  XFlush(b.display);
}

bool in_button(const Box& b, int x, int y) {
  return x >= b.button.x && y >= b.button.y && x < b.button.x + b.button.width &&
         y < b.button.y + b.button.height;
}

void ignore_lost_connection(Display*, void* lost) {
  *static_cast<bool*>(lost) = true;
}

}  // namespace

bool show_x11_message_box(const std::string& title, const std::string& text) {
  if (!display::x11_init_threads()) return false;
  // Xlib would wait without limit for a server that does not answer (the message may well be
  // about that server); a live one answers at once.
  if (const char* name = std::getenv("DISPLAY"); name != nullptr && *name != '\0') {
    const display::x11::ProbeResult probe = display::x11::probe_display(name, kServerAnswerWait);
    if (probe.answer == display::x11::ProbeAnswer::kSilent) return false;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return false;
  bool lost = false;
  XSetIOErrorExitHandler(d, ignore_lost_connection, &lost);
  const int screen = DefaultScreen(d);

  Box b{};
  b.display = d;
  b.font = XLoadQueryFont(d, "fixed");
  const bool font_loaded = b.font != nullptr;
  if (!font_loaded) b.font = XQueryFont(d, XGContextFromGC(DefaultGC(d, screen)));
  if (b.font == nullptr) {
    XCloseDisplay(d);
    return false;
  }
  b.lines = wrap(text);
  b.line_height = b.font->ascent + b.font->descent + 2;
  int text_width = 0;
  for (const std::string& line : b.lines)
    text_width =
        std::max(text_width, XTextWidth(b.font, line.c_str(), static_cast<int>(line.size())));
  b.width = std::max(240, text_width + 2 * kMargin);
  b.height = kMargin + static_cast<int>(b.lines.size()) * b.line_height + kMargin + kButtonHeight +
             kMargin;
  b.button = XRectangle{static_cast<short>((b.width - kButtonWidth) / 2),
                        static_cast<short>(b.height - kMargin - kButtonHeight), kButtonWidth,
                        kButtonHeight};

  const int x = std::max(0, (DisplayWidth(d, screen) - b.width) / 2);
  const int y = std::max(0, (DisplayHeight(d, screen) - b.height) / 2);
  b.window = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, b.width, b.height, 1,
                                 BlackPixel(d, screen), WhitePixel(d, screen));
  display::x11::set_top_level_properties(d, b.window,
                                         display::x11::TopLevelProperties{
                                             .caption = title,
                                             .res_class = "Rastelle-message",
                                             .x = x,
                                             .y = y,
                                             .width = b.width,
                                             .height = b.height,
                                             .dialog = true,
                                         });
  const Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  XSelectInput(
      d, b.window,
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  b.gc = XCreateGC(d, b.window, 0, nullptr);
  if (font_loaded) XSetFont(d, b.gc, b.font->fid);
  XMapRaised(d, b.window);
  XFlush(d);

  bool done = false;
  while (!done && !lost) {
    XEvent e;
    XNextEvent(d, &e);
    if (lost) break;
    switch (e.type) {
      case Expose:
        if (e.xexpose.count == 0) draw(b);
        break;
      case MapNotify:
        XSetInputFocus(d, b.window, RevertToParent, CurrentTime);
        break;
      case KeyPress: {
        const KeySym key = XLookupKeysym(&e.xkey, 0);
        done = key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
        break;
      }
      case ButtonPress:
        b.pressed = e.xbutton.button == Button1 && in_button(b, e.xbutton.x, e.xbutton.y);
        draw(b);
        break;
      case ButtonRelease:
        done = b.pressed && in_button(b, e.xbutton.x, e.xbutton.y);
        b.pressed = false;
        draw(b);
        break;
      case ClientMessage:
        done = e.xclient.message_type == protocols &&
               static_cast<Atom>(e.xclient.data.l[0]) == delete_window;
        break;
      case DestroyNotify:
        done = true;
        break;
      default:
        break;
    }
  }
  if (!lost) {
    XFreeGC(d, b.gc);
    XDestroyWindow(d, b.window);
  }
  if (font_loaded && !lost)
    XFreeFont(d, b.font);
  else
    XFreeFontInfo(nullptr, b.font, 1);
  XCloseDisplay(d);
  return true;
}

}  // namespace rastelle::desktop
