// The x11 backend under a private Xvfb: the window as the desktop sees it, keys and clicks
// given with xdotool, the repaint, the close button. Skips when Xvfb is not installed.
// gtest first: Xlib's macros (None, Bool, Status) would break its headers.
#include "runtime/screen_picture.h"
#include "support/headless_window.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/display/x11/x11_threads.h"
#include "runtime/window_table.h"
#include "support/x11_session.h"

namespace rastelle::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The next byte that getch gives, or -1000 when none comes within 5 s.
int next_key() {
  if (!wait_until([] { return kbhit() != 0; }, std::chrono::milliseconds(5000))) return -1000;
  return getch();
}

class X11BackendTest : public X11SessionTest {
 protected:
  bool have_xdotool() const { return program_exists("xdotool"); }
};

TEST_F(X11BackendTest, CaptionedWindowHasItsTitleSizeAndFixedSize) {
  ASSERT_GE(initwindow(200, 100, "Rastelle test", 30, 40), 0);
  const ::Window w = window_titled(display_, "Rastelle test");
  ASSERT_NE(w, 0u);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(display_, w, &a));
  EXPECT_EQ(a.width, 200);  // no window manager: the window is the drawing area
  EXPECT_EQ(a.height, 100);
  EXPECT_EQ(a.x, 30);
  EXPECT_EQ(a.y, 40);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(display_, w, &hints, &supplied));
  EXPECT_EQ(hints.min_width, 200);
  EXPECT_EQ(hints.max_width, 200);
  EXPECT_EQ(hints.min_height, 100);
  EXPECT_EQ(hints.max_height, 100);
  Atom protocols_atom = XInternAtom(display_, "WM_DELETE_WINDOW", False);
  Atom* protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(display_, w, &protocols, &count));
  ASSERT_EQ(count, 1);
  EXPECT_EQ(protocols[0], protocols_atom);
  XFree(protocols);
}

long motif_decorations(Display* d, ::Window w) {
  const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long decorations = -1;
  if (XGetWindowProperty(d, w, motif, 0, 5, False, motif, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr && count == 5)
    decorations = reinterpret_cast<long*>(data)[2];
  if (data != nullptr) XFree(data);
  return decorations;
}

TEST_F(X11BackendTest, UntitledWindowIsUndecoratedWithAFrameOfItsOwn) {
  ASSERT_GE(initwindow(120, 80, "", 5, 5), 0);
  const ::Window w = window_titled(display_, "");
  ASSERT_NE(w, 0u);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(display_, w, &a));
  EXPECT_EQ(a.width, 120 + 2 * 3);
  EXPECT_EQ(a.height, 80 + 2 * 3);
  EXPECT_EQ(motif_decorations(display_, w), 0);

  // The drawing area starts inside the frame.
  draw_pixel(0, 0, 0x00ff0000);
  settle();
  EXPECT_TRUE(screen_shows(display_, w, 3, 3, 0xff0000u));
  EXPECT_TRUE(screen_shows(display_, w, 0, 0, 0x404040u));  // the frame's edge

  // Dragging the frame moves the window (no window manager here: we move it ourselves).
  if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
  const std::string id = std::to_string(w);
  ASSERT_EQ(run_program({"xdotool", "mousemove", "--sync", "6", "6", "mousedown", "1", "mousemove",
                         "--sync", "56", "36", "mouseup", "1"}),
            0);
  EXPECT_TRUE(wait_until(
      [&] {
        XWindowAttributes moved;
        return XGetWindowAttributes(display_, w, &moved) && moved.x == 55 && moved.y == 35;
      },
      std::chrono::milliseconds(3000)));
}

TEST_F(X11BackendTest, DrawingAndUncoveringRepaintTheScreen) {
  ASSERT_GE(initwindow(64, 48, "pixels", 0, 0), 0);
  const ::Window w = window_titled(display_, "pixels");
  ASSERT_NE(w, 0u);
  draw_pixel(10, 11, 0x0012ab34);
  settle();
  EXPECT_TRUE(screen_shows(display_, w, 10, 11, 0x12ab34u));
  EXPECT_TRUE(screen_shows(display_, w, 11, 11, 0u));

  // Cover the window with another one and take it away: the uncovered part is repainted from
  // the visual page.
  XSetWindowAttributes white{};
  white.background_pixel = WhitePixel(display_, DefaultScreen(display_));
  white.override_redirect = True;
  const ::Window cover =
      XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, 64, 48, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &white);
  XMapRaised(display_, cover);
  XSync(display_, False);
  EXPECT_TRUE(screen_shows(display_, DefaultRootWindow(display_), 10, 11, 0xffffffu));
  XDestroyWindow(display_, cover);
  XSync(display_, False);
  EXPECT_TRUE(screen_shows(display_, w, 10, 11, 0x12ab34u));
  EXPECT_TRUE(screen_shows(display_, w, 30, 30, 0u));
}

// Each page reaches the screen from its own memory: flipping shows what was drawn while hidden.
TEST_F(X11BackendTest, PageFlipsShowEachPage) {
  ASSERT_GE(initwindow(64, 48, "flips", 0, 0), 0);
  const ::Window w = window_titled(display_, "flips");
  ASSERT_NE(w, 0u);
  for (int page = 1; page < 4; ++page) {
    setactivepage(page);
    draw_pixel(5 + page, 7, 0x00102030u * static_cast<std::uint32_t>(page));
  }
  for (int page : {2, 0, 3, 1}) {
    setvisualpage(page);
    settle();
    for (int other = 1; other < 4; ++other)
      EXPECT_TRUE(screen_shows(display_, w, 5 + other, 7,
                               other == page ? 0x102030u * static_cast<unsigned>(page) : 0u))
          << "visual page " << page << ", pixel of page " << other;
  }
}

// While another client holds a server grab the server reads nothing of ours: drawing on the
// visual page must go on at full speed, and the screen catch up once the grab ends.
TEST_F(X11BackendTest, AServerGrabHoldsUpNoDrawingCall) {
  ASSERT_GE(initwindow(64, 48, "grabbed", 0, 0), 0);
  const ::Window w = window_titled(display_, "grabbed");
  ASSERT_NE(w, 0u);
  settle();
  XGrabServer(display_);
  XSync(display_, False);
  Clock::duration slowest{};
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(1500);
  for (std::uint32_t colour = 1; Clock::now() < end; ++colour) {
    const Clock::time_point start = Clock::now();
    draw_pixel(20, 21, colour);  // fails when the drawing lock cannot be had
    slowest = std::max(slowest, Clock::now() - start);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // repaints run in between
  }
  draw_pixel(20, 21, 0x00c0ffee);
  XUngrabServer(display_);
  XSync(display_, False);
  EXPECT_LT(slowest, std::chrono::milliseconds(1000));
  EXPECT_TRUE(screen_shows(display_, w, 20, 21, 0xc0ffeeu));
}

TEST_F(X11BackendTest, TypedKeysReachGetch) {
  if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_GE(initwindow(100, 100, "keys", 0, 0), 0);
  const ::Window w = window_titled(display_, "keys");
  ASSERT_NE(w, 0u);
  ASSERT_EQ(run_program({"xdotool", "windowfocus", "--sync", std::to_string(w)}), 0);
  ASSERT_EQ(run_program({"xdotool", "key", "--delay", "5", "a", "Up", "F1", "Return", "shift+b",
                         "alt+x", "F10", "F12", "ctrl+c", "BackSpace", "Tab", "Delete", "Escape"}),
            0);
  for (int expected : {97, 0, 72, 0, 59, 13, 66, 3, 8, 9, 0, 83, 27})
    EXPECT_EQ(next_key(), expected);
  EXPECT_EQ(kbhit(), 0);
}

TEST_F(X11BackendTest, ClicksReachTheMouseQueues) {
  if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
  ASSERT_GE(initwindow(100, 100, "mouse", 0, 0), 0);
  const ::Window w = window_titled(display_, "mouse");
  ASSERT_NE(w, 0u);
  const std::string id = std::to_string(w);
  ASSERT_EQ(
      run_program({"xdotool", "mousemove", "--window", id, "--sync", "20", "30", "click", "1"}), 0);
  ASSERT_TRUE(
      wait_until([] { return ismouseclick(WM_LBUTTONUP); }, std::chrono::milliseconds(5000)));
  int x = 0, y = 0;
  getmouseclick(WM_LBUTTONDOWN, x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  getmouseclick(WM_LBUTTONUP, x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(mousex(), 20);
  EXPECT_EQ(mousey(), 30);

  ASSERT_EQ(run_program({"xdotool", "click", "--repeat", "2", "--delay", "40", "3"}), 0);
  EXPECT_TRUE(
      wait_until([] { return ismouseclick(WM_RBUTTONDBLCLK); }, std::chrono::milliseconds(5000)));
  ASSERT_EQ(run_program({"xdotool", "click", "4"}), 0);  // the wheel, in screen coordinates
  ASSERT_TRUE(
      wait_until([] { return ismouseclick(WM_MOUSEWHEEL); }, std::chrono::milliseconds(5000)));
  getmouseclick(WM_MOUSEWHEEL, x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
}

// Opens a window, has another thread press its close button, and keeps drawing meanwhile.
void close_while_drawing(bool close_exits) {
  initwindow(80, 60, "closing", 0, 0, false, close_exits);
  // Detached: the program may end while it runs, and a joinable thread left at that moment
  // would count as leaked under the thread checker.
  static std::atomic<bool> sent{false};
  std::thread([] {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) _exit(90);
    const ::Window w = window_titled(d, "closing");
    if (w == 0) _exit(91);
    send_close_request(d, w);
    XCloseDisplay(d);
    sent = true;
  }).detach();
  const auto end = Clock::now() + std::chrono::milliseconds(1500);
  for (int i = 0; Clock::now() < end || !sent; ++i)
    draw_pixel(i % 80, (i / 80) % 60, 0x00ffffff);
  // Still here: the window must still be open.
  std::exit(getcurrentwindow() >= 0 && kbhit() == 0 ? 7 : 8);
}

TEST_F(X11BackendTest, CloseButtonEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(close_while_drawing(true), ::testing::ExitedWithCode(0), "");
}

TEST_F(X11BackendTest, CloseButtonDoesNothingWhenTheWindowDoesNotExitOnClose) {
  EXPECT_EXIT(close_while_drawing(false), ::testing::ExitedWithCode(7), "");
}

// The message box of the no-current-window exit: another thread closes it as a user would.
void dismiss_error_box_then_ask_for_the_window(bool with_key) {
  std::thread user([with_key] {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) _exit(90);
    ::Window box = 0;
    wait_until(
        [&] {
          ::Window root, parent, *children = nullptr;
          unsigned count = 0;
          XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
          for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (window_name(d, children[i]) == "Error" &&
                XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
              box = children[i];
          }
          if (children != nullptr) XFree(children);
          return box != 0;
        },
        std::chrono::milliseconds(5000));
    if (box == 0) _exit(91);
    if (with_key) {
      // The box closes on the press; xdotool may then fail to send the release: not checked.
      run_program({"xdotool", "key", "--window", std::to_string(box), "Return"});
    } else {
      send_close_request(d, box);
    }
    XCloseDisplay(d);
  });
  user.detach();
  getmaxx();
  _exit(93);  // not reached: a call that needs a window ends the program without one
}

TEST_F(X11BackendTest, NoCurrentWindowShowsAnErrorBoxThenEnds) {
  const char* message = "Drawing operation was attempted when there was no current window\\.";
  EXPECT_EXIT(dismiss_error_box_then_ask_for_the_window(false), ::testing::ExitedWithCode(0),
              message);
  if (!have_xdotool()) GTEST_SKIP() << "xdotool is not installed";
  EXPECT_EXIT(dismiss_error_box_then_ask_for_the_window(true), ::testing::ExitedWithCode(0),
              message);
}

// Any event the server may deliver, also for windows being taken down, leaves the runtime
// standing: random synthetic events of every kind the window listens to.
TEST_F(X11BackendTest, RandomEventsWhileWindowsComeAndGoCrashNothing) {
  std::atomic<bool> stop{false};
  std::thread sender([&] {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    unsigned seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    const int types[] = {KeyPress,      ButtonPress,    ButtonRelease,   MotionNotify, Expose,
                         ClientMessage, PropertyNotify, ConfigureNotify, MappingNotify};
    while (!stop) {
      ::Window root, parent, *children = nullptr;
      unsigned count = 0;
      XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count);
      for (unsigned i = 0; i < count; ++i) {
        XEvent e;
        auto* bytes = reinterpret_cast<unsigned char*>(&e);
        for (std::size_t k = 0; k < sizeof e; ++k)
          bytes[k] = static_cast<unsigned char>(next());
        e.type = types[next() % std::size(types)];
        e.xany.window = children[i];
        e.xany.display = d;
        if (e.type == MappingNotify) e.xmapping.request = MappingKeyboard;
        if (e.type == ClientMessage) e.xclient.format = 32;
        XSendEvent(d, children[i], False, NoEventMask, &e);
      }
      if (children != nullptr) XFree(children);
      XSync(d, False);
    }
    XCloseDisplay(d);
  });
  for (int round = 0; round < 15; ++round) {
    const int w = initwindow(60 + round, 40, round % 2 == 0 ? "target" : "", 0, 0, false, false);
    ASSERT_GE(w, 0);
    for (int i = 0; i < 20; ++i) {
      draw_pixel(i, i, 0x00ffffff);
      while (kbhit())
        getch();
      delay(1);
    }
    closegraph(w);
  }
  stop = true;
  sender.join();
  // The runtime still works.
  ASSERT_GE(initwindow(30, 30, "after", 0, 0), 0);
  const ::Window w = window_titled(display_, "after");
  ASSERT_NE(w, 0u);
  draw_pixel(5, 5, 0x00abcdef);
  settle();
  EXPECT_TRUE(screen_shows(display_, w, 5, 5, 0xabcdefu));
}

// The message names the display and says what to do: set DISPLAY, or run headless.
TEST(X11BackendWithoutDisplay, InitwindowFailsWithAClearMessage) {
  struct Case {
    const char* display;  // null: unset
    const char* names;
    const char* advice;
  };
  const Case cases[] = {
      {":63999", "cannot open display \":63999\": no X server answers there", "Set DISPLAY"},
      {nullptr, "cannot open display \"\": DISPLAY is not set", "set DISPLAY to a running X"},
      {"", "cannot open display \"\": DISPLAY is not set", "set DISPLAY to a running X"},
  };
  const char* const saved = std::getenv("DISPLAY");
  const std::string saved_display = saved != nullptr ? saved : "";
  setenv("RASTELLE_BACKEND", "x11", 1);
  for (const Case& c : cases) {
    if (c.display != nullptr)
      setenv("DISPLAY", c.display, 1);
    else
      unsetenv("DISPLAY");
    const int count = windows_made.load();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(initwindow(50, 50, "nowhere"), -1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.names), std::string::npos) << err;
    EXPECT_NE(err.find(c.advice), std::string::npos) << err;
    EXPECT_NE(err.find("RASTELLE_BACKEND=headless to run without a screen"), std::string::npos)
        << err;
    EXPECT_EQ(windows_made.load(), count);
  }
  if (saved != nullptr)
    setenv("DISPLAY", saved_display.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

// A server that refuses clients without credentials: what it says reaches the program's user.
TEST(X11RefusedClient, InitwindowSaysWhyTheServerRefused) {
  // The server's authority file: one MIT-MAGIC-COOKIE-1 entry (lengths big-endian).
  const std::string authority =
      ::testing::TempDir() + "rastelle_refusal_" + std::to_string(getpid()) + ".auth";
  {
    std::string entry;
    const auto field = [&](const std::string& bytes) {
      entry += static_cast<char>(bytes.size() >> 8);
      entry += static_cast<char>(bytes.size() & 0xff);
      entry += bytes;
    };
    entry += '\x01';  // FamilyLocal (256)
    entry += '\x00';
    field("localhost");
    field("0");
    field("MIT-MAGIC-COOKIE-1");
    field(std::string(16, '\x5a'));
    std::ofstream(authority, std::ios::binary) << entry;
  }
  PrivateXvfb xvfb({"-auth", authority});
  if (!xvfb.available()) GTEST_SKIP() << "Xvfb is not installed";
  const char* const saved = std::getenv("XAUTHORITY");
  const std::string saved_authority = saved != nullptr ? saved : "";
  setenv("XAUTHORITY", (authority + ".none").c_str(), 1);  // the client has no credentials
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  setenv("RASTELLE_BACKEND", "x11", 1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(initwindow(50, 50, "refused"), -1);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot open display \"" + xvfb.display() +
                     "\": the X server refused the connection: Authorization required"),
            std::string::npos)
      << err;
  if (saved != nullptr)
    setenv("XAUTHORITY", saved_authority.c_str(), 1);
  else
    unsetenv("XAUTHORITY");
  std::remove(authority.c_str());
}

}  // namespace
}  // namespace rastelle::testing
