// Window numbers, the current window, selectors and the no-current-window exit.
#include <graphics.h>

#include <cerrno>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "runtime/window_host.h"
#include "runtime/window_table.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

using WindowTableTest = HeadlessTest;

TEST_F(WindowTableTest, NumbersGrowAndAreNeverReused) {
  // The number the next window will get. Tests that ran earlier in this process may have opened
  // windows, so the expected numbers count from here and not from 0.
  const int base = windows_made.load();
  const int a = initwindow(40, 30, "A");
  const int b = initwindow(40, 30, "B");
  EXPECT_EQ(a, base);
  EXPECT_EQ(b, base + 1);
  EXPECT_EQ(getcurrentwindow(), b);
  closegraph(a);
  // The number of the closed window is free by now, yet the new window gets the next one after b.
  const int c = initwindow(40, 30, "C");
  EXPECT_EQ(c, base + 2);
  EXPECT_EQ(getcurrentwindow(), c);
  setcurrentwindow(a);  // closed: ignored
  EXPECT_EQ(getcurrentwindow(), c);
  setcurrentwindow(b);
  EXPECT_EQ(getcurrentwindow(), b);
}

TEST_F(WindowTableTest, SetCurrentWindowIgnoresEverythingButOpenNumbers) {
  const int a = initwindow(20, 20, "A");
  const int b = initwindow(20, 20, "B");
  closegraph(a);
  // A closed number, the next number not yet given, the three selectors, and values far out on
  // both sides. The selectors mean something to closegraph but are not window numbers here.
  for (int bad : {a, windows_made.load(), WIN_SELECT_CURRENT, WIN_SELECT_ALL, WIN_SELECT_NONE, -100,
                  1 << 30}) {
    setcurrentwindow(bad);
    EXPECT_EQ(getcurrentwindow(), b) << "setcurrentwindow(" << bad << ")";
  }
}

TEST_F(WindowTableTest, CloseAllSkipsClosedWindowsAndClearsTheCurrentOne) {
  const int w0 = initwindow(20, 20, "0");
  const int w1 = initwindow(20, 20, "1");
  const int w2 = initwindow(20, 20, "2");
  // Leaves a gap in the middle of the numbers, which closing all has to step over. The current
  // window is then the first one, so it is not simply the last opened that gets cleared.
  closegraph(w1);
  setcurrentwindow(w0);
  closegraph(WIN_SELECT_ALL);
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
  EXPECT_EQ(host_registry().find(w0), nullptr);
  EXPECT_EQ(host_registry().find(w2), nullptr);
}

TEST_F(WindowTableTest, ClosingAnotherWindowKeepsTheCurrentOne) {
  const int a = initwindow(20, 20, "A");
  const int b = initwindow(20, 20, "B");
  closegraph(a);
  EXPECT_EQ(getcurrentwindow(), b);
  // Closing by selector the window that is current leaves no current window at all.
  closegraph(WIN_SELECT_CURRENT);
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
  // Nothing to close: numbers never given, closed twice, no current window.
  closegraph(windows_made.load());
  // The second close of b. Like the other calls here it must return quietly and leave the current
  // window at none.
  closegraph(b);
  closegraph(WIN_SELECT_CURRENT);
  closegraph(-7);
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
}

TEST_F(WindowTableTest, FailedOpenUsesUpNoNumberAndKeepsTheCurrentWindow) {
  const int a = initwindow(20, 20, "A");
  const int count = windows_made.load();
  EXPECT_EQ(initwindow(-1, 20, "bad"), -1);
  EXPECT_EQ(initwindow(20, 40000, "bad"), -1);
  // The backend is looked up at each open, so changing the variable between two calls makes just
  // this open fail. It must be set back before the last open below, which has to succeed.
  setenv("RASTELLE_BACKEND", "no-such-backend", 1);
  EXPECT_EQ(initwindow(20, 20, "bad"), -1);
  setenv("RASTELLE_BACKEND", "headless", 1);
  EXPECT_EQ(windows_made.load(), count);
  EXPECT_EQ(getcurrentwindow(), a);
  // The three failed opens left no gap: this window gets the number that was next before them.
  EXPECT_EQ(initwindow(20, 20, "next"), count);
}

TEST_F(WindowTableTest, ZeroSizedWindowOpens) {
  const int w = initwindow(0, 0, "");
  ASSERT_GE(w, 0);
  EXPECT_EQ(current_window().client_width, 0);
  // There are no pixels to show, and the refresh has to cope with that. Reading the pixel at 0, 0
  // then gives the invalid colour, as it lies outside the window.
  refreshallbgi();
  EXPECT_EQ(seen(0, 0), raster::kInvalidColor);
}

TEST_F(WindowTableTest, LookupsFollowTheCurrentWindow) {
  const int a = initwindow(20, 20, "A");
  // Without a host the lookup gives the current window's record; with one, as further down, it
  // gives that host's record whichever window is current. Both windows stay open, so the plain
  // pointers remain good to compare.
  WindowData* first = window_record(nullptr);
  const int b = initwindow(30, 20, "B");
  WindowData* second = window_record(nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(second->client_width, 30);
  setcurrentwindow(a);
  EXPECT_EQ(window_record(nullptr), first);
  EXPECT_EQ(window_record(host_registry().find(b).get()), second);
  // The frame takes the current window's lock and its active page when it is made. The width of 20
  // shows that the page is A's, since B is 30 wide.
  DrawingFrame frame;
  ASSERT_TRUE(frame.locked());
  EXPECT_EQ(&frame.page(), &first->page_dc[first->active_page]);
  EXPECT_EQ(frame.page().surface->width(), 20);
}

using RuntimeExitTest = HeadlessTest;

TEST_F(RuntimeExitTest, CallsWithoutAWindowEndTheProgramWithStatusZeroNamingTheCall) {
  // This style starts the test program afresh for each death test instead of only forking, which
  // matters in a process that may have other threads running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A regular expression, hence the escaped full stop. The colon comes straight after the call's
  // name, so a message naming outtextxy does not pass for outtext.
  const std::string message =
      ": Drawing operation was attempted when there was no current window\\.";
  // One call of each kind and layer: the message names the public call, however the library
  // reaches the window inside it.
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"getactivepage", [] { getactivepage(); }},
      {"setactivepage", [] { setactivepage(1); }},
      {"setvisualpage", [] { setvisualpage(1); }},
      {"swapbuffers", [] { swapbuffers(); }},
      {"refreshbgi", [] { refreshbgi(0, 0, 5, 5); }},
      {"refreshallbgi", [] { refreshallbgi(); }},
      {"setrefreshingbgi", [] { setrefreshingbgi(false); }},
      {"getrefreshingbgi", [] { getrefreshingbgi(); }},
      {"getmodename", [] { getmodename(0); }},
      {"graphresult", [] { graphresult(); }},
      {"setgraphmode", [] { setgraphmode(0); }},
      {"getaspectratio",
       [] {
         // Left unset, here and in the other rows that only receive values: the program is
         // expected to end before anything is stored in them or read from them.
         int x, y;
         getaspectratio(&x, &y);
       }},
      {"setaspectratio", [] { setaspectratio(1, 1); }},
      {"getwindowwidth", [] { getwindowwidth(); }},
      {"getdisplaycolor", [] { getdisplaycolor(RED); }},
      {"setcolor", [] { setcolor(RED); }},
      {"getcolor", [] { getcolor(); }},
      {"setbkcolor", [] { setbkcolor(RED); }},
      {"setlinestyle", [] { setlinestyle(0, 0, 1); }},
      {"getlinesettings",
       [] {
         linesettingstype l;
         getlinesettings(&l);
       }},
      {"setwritemode", [] { setwritemode(XOR_PUT); }},
      {"setfillstyle", [] { setfillstyle(1, 2); }},
      {"setfillpattern",
       [] {
         const char p[8] = {};
         setfillpattern(p, 1);
       }},
      {"getfillpattern",
       [] {
         char p[8];
         getfillpattern(p);
       }},
      {"getfillsettings",
       [] {
         fillsettingstype f;
         getfillsettings(&f);
       }},
      {"setviewport", [] { setviewport(0, 0, 5, 5, 1); }},
      {"getviewsettings",
       [] {
         viewporttype v;
         getviewsettings(&v);
       }},
      {"clearviewport", [] { clearviewport(); }},
      {"cleardevice", [] { cleardevice(); }},
      {"graphdefaults", [] { graphdefaults(); }},
      {"moveto", [] { moveto(1, 1); }},
      {"moverel", [] { moverel(1, 1); }},
      {"getx", [] { getx(); }},
      {"gety", [] { gety(); }},
      {"getmaxx", [] { getmaxx(); }},
      {"getmaxy", [] { getmaxy(); }},
      {"line", [] { line(0, 0, 5, 5); }},
      {"lineto", [] { lineto(5, 5); }},
      {"linerel", [] { linerel(5, 5); }},
      {"rectangle", [] { rectangle(0, 0, 5, 5); }},
      {"drawpoly",
       [] {
         const int p[] = {0, 0, 5, 5};
         drawpoly(2, p);
       }},
      {"circle", [] { circle(5, 5, 5); }},
      {"arc", [] { arc(5, 5, 0, 90, 5); }},
      {"ellipse", [] { ellipse(5, 5, 0, 90, 5, 3); }},
      {"getarccoords",
       [] {
         arccoordstype a;
         getarccoords(&a);
       }},
      {"bar", [] { bar(0, 0, 5, 5); }},
      {"bar3d", [] { bar3d(0, 0, 5, 5, 2, 1); }},
      {"fillellipse", [] { fillellipse(5, 5, 3, 2); }},
      {"fillpoly",
       [] {
         const int p[] = {0, 0, 5, 5, 0, 5};
         fillpoly(3, p);
       }},
      {"pieslice", [] { pieslice(5, 5, 0, 90, 5); }},
      {"sector", [] { sector(5, 5, 0, 90, 5, 3); }},
      {"floodfill", [] { floodfill(1, 1, WHITE); }},
      {"putpixel", [] { putpixel(1, 1, RED); }},
      {"getpixel", [] { getpixel(1, 1); }},
      {"imagesize", [] { imagesize(0, 0, 1, 1); }},
      {"getimage",
       [] {
         char b[64];
         getimage(0, 0, 1, 1, b);
       }},
      {"putimage",
       [] {
         // Zeroed, unlike the buffer for getimage, because putimage takes this one as input.
         char b[64] = {};
         putimage(0, 0, b, COPY_PUT);
       }},
      {"writeimagefile", [] { writeimagefile("never.bmp"); }},
      {"printimage", [] { printimage("never"); }},
      {"settextstyle", [] { settextstyle(0, 0, 1); }},
      {"setusercharsize", [] { setusercharsize(1, 1, 1, 1); }},
      {"settextjustify", [] { settextjustify(0, 0); }},
      {"gettextsettings",
       [] {
         textsettingstype t;
         gettextsettings(&t);
       }},
      {"outtext", [] { outtext("a"); }},
      {"outtextxy", [] { outtextxy(0, 0, "a"); }},
      {"textwidth", [] { textwidth("a"); }},
      {"textheight", [] { textheight("a"); }},
      {"outstreamxy", [] { outstreamxy(0, 0); }},
      {"outstream", [] { outstream(); }},
      {"ismouseclick", [] { ismouseclick(WM_LBUTTONDOWN); }},
      {"getmouseclick",
       [] {
         int x, y;
         getmouseclick(WM_LBUTTONDOWN, &x, &y);
       }},
      {"clearmouseclick", [] { clearmouseclick(WM_LBUTTONDOWN); }},
      {"mousex", [] { mousex(); }},
      {"mousey", [] { mousey(); }},
      {"registermousehandler", [] { registermousehandler(WM_LBUTTONDOWN, nullptr); }},
      {"setmousequeuestatus", [] { setmousequeuestatus(WM_LBUTTONDOWN); }},
  };
  // Each call runs in a child process, since it ends the program. Status 0 alone would also fit an
  // ordinary exit, so the message on stderr is checked as well; a call that simply returns fails
  // the test.
  for (const auto& [name, call] : calls)
    EXPECT_EXIT(call(), ::testing::ExitedWithCode(0), name + message) << name;
  // getch and kbhit read the terminal while no window is open at all (console programs); with
  // a window open but none current they need one as every other call does.
  EXPECT_EXIT(
      {
        initwindow(20, 20, "open");
        initwindow(20, 20, "gone");
        closegraph(WIN_SELECT_CURRENT);
        getch();
      },
      ::testing::ExitedWithCode(0), "getch" + message);
  // Closing "gone" does not make "open" current again, so a window is open while none is current.
  // With no window open at all, kbhit would turn to the terminal and not end the program.
  EXPECT_EXIT(
      {
        initwindow(20, 20, "open");
        initwindow(20, 20, "gone");
        closegraph(WIN_SELECT_CURRENT);
        kbhit();
      },
      ::testing::ExitedWithCode(0), "kbhit" + message);
}

TEST_F(RuntimeExitTest, DrawingLockWaitRunningOutDrawsNothing) {
  initwindow(20, 20, "locked");
  WindowData& window = current_window();
  // Another thread holds the lock for longer than the 5000 ms that drawing waits.
  std::promise<void> started;
  // The lock has to be held by another thread, and the promise is kept only once it is. Without
  // that signal the frame below could get the lock first and the test would prove nothing.
  std::thread holder([&] {
    std::lock_guard hold(window.page_lock);
    started.set_value();
    // 600 ms more than the drawing waits, so the frame gives up while the lock is still held.
    std::this_thread::sleep_for(std::chrono::milliseconds(5600));
  });
  started.get_future().wait();
  {
    // In a block of its own, so that the frame that failed is gone before the second one is made.
    DrawingFrame frame;
    EXPECT_FALSE(frame.locked());
  }
  // The lock is free once the thread has ended. The second frame then gets it, which shows that a
  // wait that ran out does not spoil later drawing.
  holder.join();
  DrawingFrame frame;
  EXPECT_TRUE(frame.locked());
}

}  // namespace
}  // namespace rastelle::testing

namespace rastelle::testing {
namespace {

TEST(RuntimeErrorBox, WritesTheMessageOrTheLastSystemErrorToStderr) {
  // This test has no fixture to choose the backend, so it does so itself.
  setenv("RASTELLE_BACKEND", "headless", 1);  // no box, stderr only
  ::testing::internal::CaptureStderr();
  showerrorbox("something failed");
  // Set directly before the call, because a null message makes the box report errno, and any
  // library call in between could change it.
  errno = ENOENT;
  showerrorbox(nullptr);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // The whole output is compared, so the prefix, the line ends and the order count, and nothing
  // else may reach stderr.
  EXPECT_EQ(err, "Error: something failed\nError: No such file or directory\n");
}

}  // namespace
}  // namespace rastelle::testing
