// MessageBox on our own X11 box under a private Xvfb, answered with xdotool as a user would:
// a button's letter, Return on the default button, Tab, Escape, a click, the close button.
// Skips without Xvfb or xdotool.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "support/x11_session.h"

namespace rastelle::testing {
namespace {

class X11MessageBoxTest : public X11SessionTest {
 protected:
  void SetUp() override {
    needs_xdotool();
    needs_own_dialogs();
    X11SessionTest::SetUp();
  }

  // The box titled `title`, shown and given the keyboard; 0 when it does not come within 5 s.
  ::Window box(const std::string& title) {
    const ::Window found = wait_for_top(display_, [&](::Window w, const XWindowAttributes&) {
      return window_class(display_, w) == "Rastelle-message" && window_name(display_, w) == title;
    });
    if (found != 0) run_program({"xdotool", "windowfocus", "--sync", std::to_string(found)});
    return found;
  }
  static std::future<int> ask(const char* title, UINT type) {
    return std::async(std::launch::async,
                      [=] { return MessageBox(nullptr, "Go on?", title, type); });
  }
  // Types the keys into the box. The last one closes it: it goes down into the box and up
  // wherever the keyboard then is, so that no key is left held in the server.
  static void press_then_answer(::Window w, const std::vector<std::string>& keys) {
    const std::string id = std::to_string(w);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i)
      EXPECT_EQ(run_program({"xdotool", "key", "--window", id, keys[i]}), 0) << keys[i];
    EXPECT_EQ(run_program({"xdotool", "keydown", "--window", id, keys.back()}), 0);
    run_program({"xdotool", "keyup", keys.back()});
  }
  static int answer_of(std::future<int>& answer) {
    if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return -1;
    return answer.get();
  }
};

TEST_F(X11MessageBoxTest, KeysChooseButtons) {
  struct Case {
    const char* title;
    UINT type;
    std::vector<std::string> keys;
    int expected;
  };
  const Case cases[] = {
      {"letter n", MB_YESNO, {"n"}, IDNO},
      {"letter y", MB_YESNOCANCEL | MB_ICONQUESTION, {"y"}, IDYES},
      {"Return on the default", MB_YESNO | MB_DEFBUTTON2, {"Return"}, IDNO},
      {"Tab then space", MB_ABORTRETRYIGNORE, {"Tab", "Tab", "space"}, IDIGNORE},
      {"Escape cancels", MB_OKCANCEL, {"Escape"}, IDCANCEL},
      {"Escape without cancel", MB_YESNO, {"Escape", "y"}, IDYES},
      {"Escape on OK", MB_OK | MB_ICONWARNING, {"Escape"}, IDOK},
      {"Left wraps round", MB_RETRYCANCEL, {"Left", "Return"}, IDCANCEL},
  };
  for (const Case& c : cases) {
    std::future<int> answer = ask(c.title, c.type);
    const ::Window w = box(c.title);
    ASSERT_NE(w, 0u) << c.title;
    press_then_answer(w, c.keys);
    EXPECT_EQ(answer_of(answer), c.expected) << c.title;
  }
}

TEST_F(X11MessageBoxTest, ClickAndCloseButton) {
  std::future<int> answer = ask("click", MB_OKCANCEL);
  ::Window w = box("click");
  ASSERT_NE(w, 0u);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(display_, w, &a));
  // Two 80-pixel buttons 12 apart, centred, 20 above the bottom: Cancel is the right one.
  const int cancel_x = a.width / 2 + 6 + 40, button_y = a.height - 20 - 13;
  EXPECT_EQ(run_program({"xdotool", "mousemove", "--window", std::to_string(w), "--sync",
                         std::to_string(cancel_x), std::to_string(button_y), "click", "1"}),
            0);
  EXPECT_EQ(answer_of(answer), IDCANCEL);

  answer = ask("closed", MB_YESNOCANCEL);
  w = box("closed");
  ASSERT_NE(w, 0u);
  send_close_request(display_, w);
  EXPECT_EQ(answer_of(answer), IDCANCEL);
}

}  // namespace
}  // namespace rastelle::testing
