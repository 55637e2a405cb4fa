// The busy cursor reaches every open window's thread, which puts it up; LoadDIB shows it while it
// reads and puts the arrow back on every way out.
#include <dibutil.h>
#include <graphics.h>

#include "runtime/busy_cursor.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

using WindowBusyCursorTest = HeadlessTest;

// The pointer window `number` shows once its thread has taken every request made so far.
bool pointer_busy(int number) {
  const std::shared_ptr<WindowHost> host = host_registry().find(number);
  EXPECT_TRUE(flush_repaints(*host, std::chrono::seconds(5)));
  EXPECT_FALSE(host->messages.cursor_request_pending())
      << "window " << number << " did not take the request";
  return host->messages.pointer_busy();
}

TEST_F(WindowBusyCursorTest, EveryOpenWindowPutsUpTheCursorAsked) {
  const int a = initwindow(20, 20, "a");
  const int b = initwindow(20, 20, "b");
  for (bool busy : {true, false, true}) {
    show_busy_cursor(busy);
    for (int n : {a, b})
      EXPECT_EQ(pointer_busy(n), busy) << "window " << n;
  }
  closegraph(a);
  show_busy_cursor(false);  // a closed window is not asked
  EXPECT_FALSE(pointer_busy(b));
}

TEST_F(WindowBusyCursorTest, LoadDibLeavesTheArrowUpWhateverTheFile) {
  const int window = initwindow(20, 20, "a");
  show_busy_cursor(true);
  ASSERT_TRUE(pointer_busy(window));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadDIB("/nonexistent/picture.bmp"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "rastelle: LoadDIB: File not found\n");
  EXPECT_FALSE(pointer_busy(window));
}

}  // namespace
}  // namespace rastelle::testing
