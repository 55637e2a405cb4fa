// LoadDIB's busy cursor reaches every open window's thread, which takes the request.
#include <graphics.h>

#include <mutex>

#include "image/cursor_hook.h"
#include "runtime/window_table.h"
#include "runtime_fixture.h"

namespace rastelle::testing {
namespace {

using WindowBusyCursorTest = HeadlessTest;

int pending_request(int number) {
  const std::shared_ptr<WindowHost> host = host_registry().find(number);
  std::lock_guard lock(host->mutex);
  return host->cursor_request;
}

TEST_F(WindowBusyCursorTest, EveryOpenWindowTakesTheRequest) {
  const int a = initwindow(20, 20, "a");
  const int b = initwindow(20, 20, "b");
  for (bool busy : {true, false}) {
    image::set_busy_cursor(busy);
    for (int n : {a, b}) {
      ASSERT_TRUE(flush_repaints(*host_registry().find(n), std::chrono::seconds(5)));
      EXPECT_EQ(pending_request(n), -1) << "window " << n << " did not take the request";
    }
  }
  closegraph(a);
  image::set_busy_cursor(true);  // a closed window is not asked
  setcurrentwindow(b);
  settle();
  EXPECT_EQ(pending_request(b), -1);
}

}  // namespace
}  // namespace rastelle::testing
