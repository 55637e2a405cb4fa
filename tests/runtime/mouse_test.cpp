// Mouse recording by kind, the double click, the mouse calls and their handlers.
#include <graphics.h>

#include <atomic>
#include <climits>
#include <thread>

#include "runtime/mouse.h"
#include "runtime/screen_picture.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

// The screen position is offset by 1000 and 2000, so a check can tell which pair was recorded: a
// wheel event at (4, 4) must read as (1004, 2004).
display::Event pointer(display::EventType type, int x, int y, int button = 0) {
  display::Event e;
  e.type = type;
  e.x = x;
  e.y = y;
  e.root_x = x + 1000;
  e.root_y = y + 2000;
  e.button = button;
  return e;
}

// Injects into the current window, which must exist. The window handles the event on its own
// thread, so callers settle() before they look at the result.
void give(const display::Event& e) {
  inject_event(*current_window().window_handle, e);
}

using MouseTest = HeadlessTest;
using display::EventType;

TEST_F(MouseTest, EachKindKeepsOnlyItsLatestEventUnlessAskedToKeepAll) {
  initwindow(100, 100, "moves");
  give(pointer(EventType::kMotion, 1, 2));
  give(pointer(EventType::kMotion, 3, 4));
  settle();
  int x = 0, y = 0;
  EXPECT_TRUE(ismouseclick(WM_MOUSEMOVE));
  getmouseclick(WM_MOUSEMOVE, x, y);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
  EXPECT_FALSE(ismouseclick(WM_MOUSEMOVE));
  // The read above took the only move; a read with nothing recorded answers -1 for both
  // coordinates.
  getmouseclick(WM_MOUSEMOVE, &x, &y);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(y, -1);

  setmousequeuestatus(WM_MOUSEMOVE);  // keep all
  for (int i = 0; i < 5; ++i)
    give(pointer(EventType::kMotion, i, 10 * i));
  settle();
  for (int i = 0; i < 5; ++i) {
    getmouseclick(WM_MOUSEMOVE, x, y);
    EXPECT_EQ(x, i);
    EXPECT_EQ(y, 10 * i);
  }
  setmousequeuestatus(WM_MOUSEMOVE, true);
  give(pointer(EventType::kMotion, 7, 7));
  give(pointer(EventType::kMotion, 8, 8));
  settle();
  // Both moves are waiting at this point. Turning the queue off drops the older one, so the next
  // read gives 8 and nothing is left after it.
  setmousequeuestatus(WM_MOUSEMOVE, false);  // keeps the latest only from now on
  getmouseclick(WM_MOUSEMOVE, x, y);
  EXPECT_EQ(x, 8);
  EXPECT_FALSE(ismouseclick(WM_MOUSEMOVE));
}

TEST_F(MouseTest, ButtonsWheelAndDoubleClicksGoToTheirKinds) {
  initwindow(100, 100, "buttons");
  struct Step {
    display::Event event;
    int kind;
    int x, y;
  };
  // The order matters, since each press is judged against the ones before it. A double click uses
  // up its pair, so the third left press is single again. The right press at (90, 90) is 40 pixels
  // from the one before and starts a new pair, which the next press completes. Buttons 8 and 9
  // share their kinds but do not pair with each other.
  const Step steps[] = {
      {pointer(EventType::kButtonPress, 5, 6, 1), WM_LBUTTONDOWN, 5, 6},
      {pointer(EventType::kButtonRelease, 5, 6, 1), WM_LBUTTONUP, 5, 6},
      {pointer(EventType::kButtonPress, 6, 7, 1), WM_LBUTTONDBLCLK, 6, 7},  // within 2 pixels
      {pointer(EventType::kButtonRelease, 6, 7, 1), WM_LBUTTONUP, 6, 7},
      {pointer(EventType::kButtonPress, 6, 7, 1), WM_LBUTTONDOWN, 6, 7},  // a third is single
      {pointer(EventType::kButtonPress, 50, 50, 3), WM_RBUTTONDOWN, 50, 50},
      {pointer(EventType::kButtonPress, 90, 90, 3), WM_RBUTTONDOWN, 90, 90},  // too far
      {pointer(EventType::kButtonPress, 90, 90, 3), WM_RBUTTONDBLCLK, 90, 90},
      {pointer(EventType::kButtonRelease, 90, 90, 3), WM_RBUTTONUP, 90, 90},
      {pointer(EventType::kButtonPress, 1, 1, 2), WM_MBUTTONDOWN, 1, 1},
      {pointer(EventType::kButtonRelease, 1, 1, 2), WM_MBUTTONUP, 1, 1},
      {pointer(EventType::kButtonPress, 2, 2, 8), WM_XBUTTONDOWN, 2, 2},
      {pointer(EventType::kButtonPress, 2, 2, 9), WM_XBUTTONDOWN, 2, 2},  // other side button
      {pointer(EventType::kButtonRelease, 2, 2, 9), WM_XBUTTONUP, 2, 2},
      {pointer(EventType::kWheel, 4, 4), WM_MOUSEWHEEL, 1004, 2004},  // screen coordinates
  };
  for (const Step& s : steps) {
    give(s.event);
    settle();
    ASSERT_TRUE(ismouseclick(s.kind)) << std::hex << s.kind;
    int x = 0, y = 0;
    getmouseclick(s.kind, x, y);
    EXPECT_EQ(x, s.x) << std::hex << s.kind;
    EXPECT_EQ(y, s.y) << std::hex << s.kind;
    // The mouse position follows the last event as recorded, so after the wheel step it holds
    // screen coordinates too.
    EXPECT_EQ(mousex(), s.x);
    EXPECT_EQ(mousey(), s.y);
  }
  // Every step has read its own event, so anything left would be a second record of one event,
  // such as a double click also stored as a plain press.
  for (int kind = WM_MOUSEMOVE; kind <= WM_XBUTTONDBLCLK; ++kind)
    EXPECT_FALSE(ismouseclick(kind)) << std::hex << kind;
}

// The times are passed in, so no sleeping is needed. The press at 600 ms comes too late for the
// first one but starts a new pair, and the press at 900 ms completes it, 300 ms later and 2 pixels
// off each way. The left press at 1000 ms is single again, though only 100 ms have passed.
TEST_F(MouseTest, DoubleClickNeedsTheSecondPressSoon) {
  ClickTracker clicks;
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(clicks.press_kind(1, 10, 10, t0), kLeftDown);
  EXPECT_EQ(clicks.press_kind(1, 10, 10, t0 + std::chrono::milliseconds(600)), kLeftDown);
  EXPECT_EQ(clicks.press_kind(1, 12, 8, t0 + std::chrono::milliseconds(900)), kLeftDoubleClick);
  EXPECT_EQ(clicks.press_kind(3, 12, 8, t0 + std::chrono::milliseconds(950)), kRightDown);
  EXPECT_EQ(clicks.press_kind(1, 12, 8, t0 + std::chrono::milliseconds(1000)), kLeftDown);
  EXPECT_EQ(clicks.press_kind(6, 0, 0, t0), -1);  // horizontal wheel: no kind
  EXPECT_EQ(release_kind(4), -1);
}

// The real press recorded first must survive all the calls with bad kinds. WM_MOUSEMOVE is 0x200,
// so taking it from INT_MIN + 0x1FF would land one below INT_MIN, which is signed overflow.
TEST_F(MouseTest, KindsOutsideTheRangeGetHarmlessAnswers) {
  initwindow(50, 50, "range");
  give(pointer(EventType::kButtonPress, 5, 5, 1));
  settle();
  // Any int: the ends of the range must not overflow on the way to a kind number.
  for (int kind : {WM_MOUSEMOVE - 1, WM_XBUTTONDBLCLK + 1, 0, -1, 1 << 30, INT_MIN, INT_MIN + 0x1FF,
                   INT_MAX}) {
    EXPECT_FALSE(ismouseclick(kind));
    int x = 7, y = 7;
    getmouseclick(kind, &x, &y);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    // Null pointers are accepted here as well.
    getmouseclick(kind, nullptr, nullptr);
    clearmouseclick(kind);
    registermousehandler(kind, [](int, int) { FAIL(); });
    setmousequeuestatus(kind, true);
  }
  EXPECT_TRUE(ismouseclick(WM_LBUTTONDOWN));
  clearmouseclick(WM_LBUTTONDOWN);
  EXPECT_FALSE(ismouseclick(WM_LBUTTONDOWN));
}

// Written by the handler on the window's thread and read by the test's thread, hence atomic. They
// are globals because the handler captures nothing.
std::atomic<int> handled_x{0};
std::atomic<int> handled_y{0};
std::atomic<std::thread::id> handler_thread{};

TEST_F(MouseTest, HandlersRunOnTheWindowThread) {
  initwindow(50, 50, "handler");
  registermousehandler(WM_LBUTTONUP, [](int x, int y) {
    handled_x = x;
    handled_y = y;
    handler_thread = std::this_thread::get_id();
    // A handler may use the mouse calls itself.
    EXPECT_TRUE(ismouseclick(WM_LBUTTONUP));
  });
  // -3 fits in 16 bits and comes back unchanged, while 40000 comes back as 40000 - 65536 = -25536.
  give(pointer(EventType::kButtonRelease, -3, 40000, 1));  // carried as 16-bit numbers
  settle();
  EXPECT_EQ(handled_x.load(), -3);
  EXPECT_EQ(handled_y.load(), static_cast<std::int16_t>(40000));
  EXPECT_NE(handler_thread.load(), std::this_thread::get_id());
  // The default id belongs to no thread, so this shows that the handler did run; the check above
  // would pass even if it had not.
  EXPECT_NE(handler_thread.load(), std::thread::id{});
  // A null handler unregisters the old one, so the release at (1, 1) must leave handled_x at -3.
  registermousehandler(WM_LBUTTONUP, nullptr);
  give(pointer(EventType::kButtonRelease, 1, 1, 1));
  settle();
  EXPECT_EQ(handled_x.load(), -3);
}

void close_current_from_handler(int, int) {
  closegraph(WIN_SELECT_CURRENT);
}

TEST_F(MouseTest, AHandlerMayCloseItsOwnWindow) {
  const int w = initwindow(50, 50, "self-closing");
  registermousehandler(WM_LBUTTONDOWN, close_current_from_handler);
  // Held by reference count: the window goes away while this thread still wakes it.
  const std::shared_ptr<WindowHost> host = host_registry().find(w);
  inject_event(*host, pointer(EventType::kButtonPress, 1, 1, 1));
  // The close happens on the window's thread, so this polls for it, for up to 500 * 10 ms = 5 s.
  ASSERT_TRUE([&] {
    for (int i = 0; i < 500; ++i) {
      if (getcurrentwindow() == WIN_SELECT_NONE) return true;
      delay(10);
    }
    return false;
  }());
  EXPECT_EQ(repaint_count(w), 0u);  // gone from the registry
  // The table must still take a new window after one was closed from its own handler.
  EXPECT_GE(initwindow(20, 20, "next"), 0);
}

}  // namespace
}  // namespace rastelle::testing
