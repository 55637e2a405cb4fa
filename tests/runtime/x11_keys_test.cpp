// Keys and buttons held and let go under a private Xvfb, given with xdotool keydown and keyup as
// a player's fingers would: GetAsyncKeyState sees them held through the server's automatic
// repetitions, let go in any order, and let go when the window loses the keyboard. Skips without
// Xvfb or xdotool.
#include "support/x11_session.h"
// clang-format off
#include <X11/keysym.h>
// clang-format on

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/display/x11/x11_window.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kHeldKeyLimit{5000};

bool held(int key) {
  return (GetAsyncKeyState(key) & 0x8000) != 0;
}

class X11KeysTest : public X11SessionTest {
 protected:
  void SetUp() override {
    needs_xdotool();
    X11SessionTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_GE(initwindow(100, 80, "held keys", 0, 0), 0);
    window_ = window_titled(display_, "held keys");
    ASSERT_NE(window_, 0u);
    ASSERT_EQ(xdotool({"windowfocus", "--sync", id()}), 0);
  }
  void TearDown() override {
    // Nothing stays held for the next test, whatever failed.
    xdotool({"keyup", "Left", "shift", "a", "Right"});
    xdotool({"mouseup", "1"});
    X11SessionTest::TearDown();
  }
  static int xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    return run_program(args);
  }
  std::string id() const { return std::to_string(window_); }

  ::Window window_ = 0;
};

TEST_F(X11KeysTest, AKeyHeldStaysDownThroughItsRepetitionsUntilLetGo) {
  ASSERT_EQ(xdotool({"keydown", "Left"}), 0);
  ASSERT_TRUE(wait_until([] { return held(VK_LEFT); }, kHeldKeyLimit));
  // Longer than the server's delay before a held key repeats (660 ms): the repetitions come as
  // presses alone, so the key never looks let go meanwhile.
  const auto until = Clock::now() + std::chrono::milliseconds(1200);
  int looked_up = 0;
  while (Clock::now() < until) {
    looked_up += held(VK_LEFT) ? 0 : 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(looked_up, 0);
  ASSERT_EQ(xdotool({"keyup", "Left"}), 0);
  EXPECT_TRUE(wait_until([] { return !held(VK_LEFT); }, kHeldKeyLimit));
  // The repetitions typed the arrow again and again, as a held key does.
  int arrows = 0;
  while (kbhit())
    arrows += getch() == KEY_LEFT;
  EXPECT_GE(arrows, 2);
}

TEST_F(X11KeysTest, KeysOfAChordAreLetGoInAnyOrder) {
  ASSERT_EQ(xdotool({"keydown", "shift", "keydown", "a", "keydown", "Right"}), 0);
  ASSERT_TRUE(wait_until([] { return held('A') && held(VK_RIGHT); }, kHeldKeyLimit));
  EXPECT_TRUE(held(VK_SHIFT));
  EXPECT_TRUE(held(VK_LSHIFT));
  // Shift goes first: the letter key, which went down as "A", is still held.
  ASSERT_EQ(xdotool({"keyup", "shift"}), 0);
  ASSERT_TRUE(wait_until([] { return !held(VK_SHIFT); }, kHeldKeyLimit));
  EXPECT_TRUE(held('A'));
  ASSERT_EQ(xdotool({"keyup", "a"}), 0);
  EXPECT_TRUE(wait_until([] { return !held('A'); }, kHeldKeyLimit));
  EXPECT_TRUE(held(VK_RIGHT));
  ASSERT_EQ(xdotool({"keyup", "Right"}), 0);
  EXPECT_TRUE(wait_until([] { return !held(VK_RIGHT); }, kHeldKeyLimit));
}

TEST_F(X11KeysTest, KeysHeldWhenTheWindowLosesTheKeyboardAreLetGo) {
  ASSERT_EQ(xdotool({"keydown", "Right"}), 0);
  ASSERT_TRUE(wait_until([] { return held(VK_RIGHT); }, kHeldKeyLimit));
  const int first = getcurrentwindow();
  ASSERT_GE(initwindow(60, 40, "other window", 200, 0), 0);
  const ::Window other = window_titled(display_, "other window");
  ASSERT_NE(other, 0u);
  ASSERT_EQ(xdotool({"windowfocus", "--sync", std::to_string(other)}), 0);
  setcurrentwindow(first);
  EXPECT_TRUE(wait_until([] { return !held(VK_RIGHT); }, kHeldKeyLimit));
}

TEST_F(X11KeysTest, MouseButtonsHeldAndLetGo) {
  ASSERT_EQ(xdotool({"mousemove", "--window", id(), "--sync", "10", "10", "mousedown", "1"}), 0);
  ASSERT_TRUE(wait_until([] { return held(VK_LBUTTON); }, kHeldKeyLimit));
  EXPECT_FALSE(held(VK_RBUTTON));
  ASSERT_EQ(xdotool({"mouseup", "1"}), 0);
  EXPECT_TRUE(wait_until([] { return !held(VK_LBUTTON); }, kHeldKeyLimit));
}

// A server without detectable automatic repetition sends each repetition as a release and a
// press with the same time: the backend must drop such a release. Played through the window's
// own connection, as if the server had sent them.
TEST_F(X11SessionTest, RepetitionsReportedAsReleaseAndPressAreNoRelease) {
  std::string error;
  display::WindowSpec spec;
  spec.client_width = 20;
  spec.client_height = 20;
  spec.caption = "repeats";
  const std::unique_ptr<display::ThreadWake> wake = display::kX11Backend.make_wake();
  ASSERT_NE(wake, nullptr);
  display::BackendWindow* window = display::kX11Backend.create(spec, *wake, error);
  ASSERT_NE(window, nullptr) << error;
  display::x11::X11Window& w = display::x11::own(window);
  w.repeats_detectable = false;
  display::Event drained;
  while (display::kX11Backend.next_event(window, drained)) {
  }
  const auto key = [&](int type, Time time) {
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = w.display;
    e.xkey.window = w.window;
    e.xkey.root = w.root;
    e.xkey.time = time;
    e.xkey.keycode = XKeysymToKeycode(w.display, XK_Left);
    e.xkey.same_screen = True;
    return e;
  };
  // Put back in reverse: the queue then holds release, press (a repetition), release (the end).
  XEvent events[] = {key(KeyRelease, 2000), key(KeyPress, 1000), key(KeyRelease, 1000)};
  for (XEvent& e : events)
    XPutBackEvent(w.display, &e);
  std::vector<display::EventType> got;
  display::Event e;
  while (display::kX11Backend.next_event(window, e))
    got.push_back(e.type);
  EXPECT_EQ(got, (std::vector<display::EventType>{display::EventType::kKey,
                                                  display::EventType::kKeyRelease}));
  display::kX11Backend.destroy(window);
}

}  // namespace
}  // namespace rastelle::testing
