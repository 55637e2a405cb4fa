/*
 * Shows a modal message box with plain Xlib calls on a display connection of its own and returns
 * the index of the button chosen, or -1 when the box cannot be shown. The text is wrapped and
 * measured first, because the window's size and the button positions follow from it; they are kept
 * in a Box that the drawing and hit-testing functions share. An event loop then runs on the
 * calling thread until a button is chosen, the window is destroyed or the connection is lost. In
 * the last two cases a button is still returned, so the caller gets an answer.
 */
#include "platform/desktop/x11_message_box.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/display/x11_probe.h"
#include "platform/display/x11_properties.h"
#include "platform/display/x11_threads.h"

namespace rastelle::desktop {
namespace {

constexpr int kMargin = 20;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 12;
constexpr std::size_t kWrapColumn = 72;
constexpr std::chrono::milliseconds kServerAnswerWait{1000};

// The text in lines of at most kWrapColumn characters, broken at spaces where possible.
std::vector<std::string> wrap(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The comparison includes the end of the text, so an empty text gives one empty line and "a\n"
  // gives "a" and an empty line.
  while (start <= text.size()) {
    const std::size_t newline = text.find('\n', start);
    std::string paragraph =
        text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    while (paragraph.size() > kWrapColumn) {
      // The search starts at index 72, so a space right after 72 characters still allows a full
      // line. Without a space, or with one only at index 0, which would give an empty line, the
      // cut is made at 72.
      std::size_t cut = paragraph.rfind(' ', kWrapColumn);
      if (cut == std::string::npos || cut == 0) cut = kWrapColumn;
      lines.push_back(paragraph.substr(0, cut));
      // The space at the break is dropped: 100 characters with the last usable space at 70 give a
      // line of 70 and a rest of 29.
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
  std::vector<std::string> labels;
  std::vector<XRectangle> buttons;
  int width, height, line_height;
  int focused = 0;   // the button that Return and space choose
  int pressed = -1;  // the button the pointer went down on
};

void draw(Box& b) {
  const int screen = DefaultScreen(b.display);
  XSetForeground(b.display, b.gc, WhitePixel(b.display, screen));
  XFillRectangle(b.display, b.window, b.gc, 0, 0, b.width, b.height);
  XSetForeground(b.display, b.gc, BlackPixel(b.display, screen));
  // XDrawString takes the baseline, so the first line starts one ascent below the margin.
  int y = kMargin + b.font->ascent;
  for (const std::string& line : b.lines) {
    XDrawString(b.display, b.window, b.gc, kMargin, y, line.c_str(), static_cast<int>(line.size()));
    y += b.line_height;
  }
  for (std::size_t i = 0; i < b.buttons.size(); ++i) {
    const XRectangle& r = b.buttons[i];
    XDrawRectangle(b.display, b.window, b.gc, r.x, r.y, r.width, r.height);
    // The button with the keyboard has a second frame; the one held down a third, inside.
    const int frames = 1 + (static_cast<int>(i) == b.focused) + (static_cast<int>(i) == b.pressed);
    for (int f = 1; f < frames; ++f)
      XDrawRectangle(b.display, b.window, b.gc, r.x + f, r.y + f, r.width - 2 * f,
                     r.height - 2 * f);
    const std::string& label = b.labels[i];
    const int length = static_cast<int>(label.size());
    const int text_width = XTextWidth(b.font, label.c_str(), length);
    // Centres the label in the button. With height 26, ascent 11 and descent 2 the baseline is (26
    // + 11 - 2) / 2 = 17 below the button's top.
    XDrawString(b.display, b.window, b.gc, r.x + (r.width - text_width) / 2,
                r.y + (r.height + b.font->ascent - b.font->descent) / 2, label.c_str(), length);
  }
  XFlush(b.display);
}

int button_at(const Box& b, int x, int y) {
  for (std::size_t i = 0; i < b.buttons.size(); ++i) {
    const XRectangle& r = b.buttons[i];
    if (x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height) return static_cast<int>(i);
  }
  return -1;
}

// The button whose label starts with the letter typed, or -1.
int button_of_letter(const Box& b, KeySym key) {
  // The range is tested first because isalpha is defined only for character values, and keysyms go
  // far beyond them. When two labels start with the same letter, the first one is chosen.
  if (key > 0x7f || !std::isalpha(static_cast<int>(key))) return -1;
  for (std::size_t i = 0; i < b.labels.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(b.labels[i][0])) ==
        std::tolower(static_cast<int>(key)))
      return static_cast<int>(i);
  return -1;
}

// Xlib ends the process after a lost connection unless an exit handler is set and returns. This
// one only sets the flag that the event loop and the cleanup test.
void ignore_lost_connection(Display*, void* lost) {
  *static_cast<bool*>(lost) = true;
}

}  // namespace

int ask_x11_message_box(const MessageQuestion& question) {
  // Xlib's thread support has to be set up before its other calls.
  if (question.buttons.empty() || !display::x11_init_threads()) return -1;
  // Xlib would wait without limit for a server that does not answer (the message may well be
  // about that server); a live one answers at once.
  if (const char* name = std::getenv("DISPLAY"); name != nullptr && *name != '\0') {
    const display::x11::ProbeResult probe = display::x11::probe_display(name, kServerAnswerWait);
    // Only silence stops here; for other answers XOpenDisplay decides.
    if (probe.answer == display::x11::ProbeAnswer::kSilent) return -1;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return -1;
  bool lost = false;
  XSetIOErrorExitHandler(d, ignore_lost_connection, &lost);
  const int screen = DefaultScreen(d);

  Box b{};
  b.display = d;
  b.font = XLoadQueryFont(d, "fixed");
  const bool font_loaded = b.font != nullptr;
  // Without the "fixed" font the measures come from the default GC's font. font_loaded remembers
  // which case it is: only a loaded font is set on the GC and unloaded at the end.
  if (!font_loaded) b.font = XQueryFont(d, XGContextFromGC(DefaultGC(d, screen)));
  if (b.font == nullptr) {
    XCloseDisplay(d);
    return -1;
  }
  b.lines = wrap(question.text);
  b.labels = question.buttons;
  const int count = static_cast<int>(b.labels.size());
  // An index past the last button counts as no cancel button, which a negative number stands for.
  const int cancel = question.cancel_button < count ? question.cancel_button : -1;
  b.focused =
      question.default_button >= 0 && question.default_button < count ? question.default_button : 0;
  b.line_height = b.font->ascent + b.font->descent + 2;
  int text_width = 0;
  for (const std::string& line : b.lines)
    text_width =
        std::max(text_width, XTextWidth(b.font, line.c_str(), static_cast<int>(line.size())));
  const int row_width = count * kButtonWidth + (count - 1) * kButtonGap;
  // Two buttons need 2 * 80 + 12 = 172, with margins 212, so a short text gives the least width of
  // 240. The buttons then start at (240 - 172) / 2 = 34 and at 34 + 92 = 126.
  b.width = std::max({240, text_width + 2 * kMargin, row_width + 2 * kMargin});
  b.height = kMargin + static_cast<int>(b.lines.size()) * b.line_height + kMargin + kButtonHeight +
             kMargin;
  for (int i = 0; i < count; ++i)
    b.buttons.push_back(XRectangle{
        static_cast<short>((b.width - row_width) / 2 + i * (kButtonWidth + kButtonGap)),
        static_cast<short>(b.height - kMargin - kButtonHeight), kButtonWidth, kButtonHeight});

  // Centred on the screen; a box larger than the screen starts at 0, so that its beginning stays
  // visible.
  const int x = std::max(0, (DisplayWidth(d, screen) - b.width) / 2);
  const int y = std::max(0, (DisplayHeight(d, screen) - b.height) / 2);
  b.window = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, b.width, b.height, 1,
                                 BlackPixel(d, screen), WhitePixel(d, screen));
  display::x11::set_top_level_properties(d, b.window,
                                         display::x11::TopLevelProperties{
                                             .caption = question.title,
                                             .res_class = "Rastelle-message",
                                             .x = x,
                                             .y = y,
                                             .width = b.width,
                                             .height = b.height,
                                             .dialog = true,
                                         });
  const Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  // Selected before the window is mapped, so that the first Expose and MapNotify are not missed.
  // StructureNotifyMask brings the MapNotify and DestroyNotify that the loop handles.
  XSelectInput(
      d, b.window,
      ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
  b.gc = XCreateGC(d, b.window, 0, nullptr);
  if (font_loaded) XSetFont(d, b.gc, b.font->fid);
  XMapRaised(d, b.window);
  XFlush(d);

  int chosen = -1;
  bool destroyed = false;
  // chosen stays negative when Escape or the close button finds no cancel button, and the loop
  // goes on.
  while (chosen < 0 && !lost && !destroyed) {
    XEvent e;
    XNextEvent(d, &e);
    // When the connection broke during XNextEvent, e holds no event to look at.
    if (lost) break;
    switch (e.type) {
      case Expose:
        // Expose events come in series; count is 0 in the last one, and one drawing covers them
        // all.
        if (e.xexpose.count == 0) draw(b);
        break;
      case MapNotify:
        // The server refuses the focus to a window that is not viewable, so this waits until the
        // window is mapped.
        XSetInputFocus(d, b.window, RevertToParent, CurrentTime);
        break;
      case KeyPress: {
        // Index 0 is the key without Shift, so Shift with Tab still comes as XK_Tab and the
        // modifier is tested below.
        const KeySym key = XLookupKeysym(&e.xkey, 0);
        if (key == XK_Return || key == XK_KP_Enter || key == XK_space) {
          chosen = b.focused;
        } else if (key == XK_Escape) {
          chosen = cancel;
        } else if (key == XK_Tab || key == XK_Right || key == XK_ISO_Left_Tab || key == XK_Left) {
          const bool back = key == XK_ISO_Left_Tab || key == XK_Left ||
                            (key == XK_Tab && (e.xkey.state & ShiftMask) != 0);
          // Adding count - 1 steps back without going negative: with three buttons, back from 0
          // gives (0 + 2) % 3 = 2.
          b.focused = (b.focused + (back ? count - 1 : 1)) % count;
          draw(b);
        } else {
          chosen = button_of_letter(b, key);
        }
        break;
      }
      case ButtonPress:
        // A press of another mouse button gives -1 and so calls off a press still held.
        b.pressed = e.xbutton.button == Button1 ? button_at(b, e.xbutton.x, e.xbutton.y) : -1;
        draw(b);
        break;
      case ButtonRelease:
        if (b.pressed >= 0 && b.pressed == button_at(b, e.xbutton.x, e.xbutton.y))
          chosen = b.pressed;
        b.pressed = -1;
        draw(b);
        break;
      case ClientMessage:
        if (e.xclient.message_type == protocols &&
            static_cast<Atom>(e.xclient.data.l[0]) == delete_window)
          chosen = cancel;  // a box without a cancel button stays open
        break;
      case DestroyNotify:
        destroyed = true;
        break;
      default:
        break;
    }
  }
  if (!lost) {
    XFreeGC(d, b.gc);
    // A window already destroyed must not be destroyed again, which would be an X error.
    if (!destroyed) XDestroyWindow(d, b.window);
  }
  // XFreeFont also asks the server to unload the font. XFreeFontInfo frees only our record, which
  // suits a font that was not loaded here or a server that is gone.
  if (font_loaded && !lost)
    XFreeFont(d, b.font);
  else
    XFreeFontInfo(nullptr, b.font, 1);
  XCloseDisplay(d);
  // Taken away by someone else, or the server gone: as the cancel button (the default when the
  // box has none), so that the program goes on.
  if (chosen < 0) chosen = cancel >= 0 ? cancel : b.focused;
  return chosen;
}

}  // namespace rastelle::desktop
