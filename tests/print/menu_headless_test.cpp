// The window menu without a screen: opened by the Menu key and Shift+F10, driven by its keys
// and by clicks, its commands run on the window's own thread, and none of its keys reaching the
// program's key queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "library/upper_layers.h"
#include "platform/display/keysyms.h"
#include "print/menu_commands.h"
#include "runtime/window_host.h"
#include "runtime/window_menu.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

namespace ks = display::keysym;
using display::Event;
using display::EventType;

using menu_commands::commands_run;
using menu_commands::last_command;
using menu_commands::ran_on_window_thread;

Event key(std::uint32_t keysym, unsigned modifiers = 0) {
  Event e;
  e.type = EventType::kKey;
  e.keysym = keysym;
  e.modifiers = modifiers;
  return e;
}

Event button(EventType type, int x, int y) {
  Event e;
  e.type = type;
  e.button = 1;
  e.x = e.root_x = x;
  e.y = e.root_y = y;
  return e;
}

class MenuHeadless : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_GE(initwindow(320, 200, "Menu"), 0);
    menu_commands::start_recording();
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    install_menu_command_runner(nullptr);
  }
  void play(std::initializer_list<Event> events) {
    for (const Event& e : events)
      inject_event(*current_window().window_handle, e);
  }
  // Types a marker key and waits for it: everything played in before has been handled then.
  int next_key_after_marker() {
    play({key('#')});
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!kbhit() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return kbhit() ? getch() : -1;
  }
};

TEST_F(MenuHeadless, KeysChooseCommands) {
  struct Case {
    const char* name;
    std::vector<Event> keys;
    MenuCommand expected;  // kNone: nothing runs
  };
  const Case cases[] = {
      {"Menu Return saves", {key(ks::kMenu), key(ks::kReturn)}, MenuCommand::kSaveImage},
      {"Shift+F10 Return saves",
       {key(ks::kF10, display::kShiftModifier), key(ks::kReturn)},
       MenuCommand::kSaveImage},
      {"Down", {key(ks::kMenu), key(ks::kDown), key(ks::kReturn)}, MenuCommand::kPrint2},
      {"Down twice",
       {key(ks::kMenu), key(ks::kDown), key(ks::kDown), key(ks::kKpEnter)},
       MenuCommand::kPrint45},
      // Up from the first command goes round to the last, past the separators.
      {"Up wraps", {key(ks::kMenu), key(ks::kUp), key(ks::kReturn)}, MenuCommand::kPrint7},
      {"Down wraps",
       {key(ks::kMenu), key(ks::kEnd), key(ks::kDown), key(ks::kReturn)},
       MenuCommand::kSaveImage},
      {"Escape", {key(ks::kMenu), key(ks::kEscape)}, MenuCommand::kNone},
      {"Menu again closes", {key(ks::kMenu), key('a'), key(ks::kMenu)}, MenuCommand::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    commands_run.store(0);
    last_command.store(MenuCommand::kNone);
    for (const Event& e : c.keys)
      play({e});
    // None of the menu's keys (nor the letter typed while it was open) reached the queue.
    EXPECT_EQ(next_key_after_marker(), '#');
    EXPECT_FALSE(kbhit());
    EXPECT_EQ(commands_run.load(), c.expected == MenuCommand::kNone ? 0 : 1);
    EXPECT_EQ(last_command.load(), c.expected);
    if (c.expected != MenuCommand::kNone) {
      EXPECT_TRUE(ran_on_window_thread.load());
    }
  }
}

TEST_F(MenuHeadless, ClosedMenuLeavesKeysToTheProgram) {
  play({key(ks::kMenu), key(ks::kEscape), key(ks::kReturn)});
  EXPECT_EQ(next_key_after_marker(), '\r');  // Return after the menu closed is the program's
  EXPECT_EQ(getch(), '#');
  EXPECT_EQ(commands_run.load(), 0);
}

TEST_F(MenuHeadless, ClicksOnTheMenu) {
  const MenuLayout layout = menu_layout();
  const raster::Rect print45 = layout.items[3];  // opened from the keyboard at (0, 0)
  const int x = (print45.left + print45.right) / 2, y = (print45.top + print45.bottom) / 2;
  play({key(ks::kMenu), button(EventType::kButtonPress, x, y),
        button(EventType::kButtonRelease, x, y)});
  EXPECT_EQ(next_key_after_marker(), '#');
  EXPECT_EQ(last_command.load(), MenuCommand::kPrint45);
  // The clicks went to the menu, not to the program's mouse queues.
  EXPECT_FALSE(ismouseclick(WM_LBUTTONDOWN));
  EXPECT_FALSE(ismouseclick(WM_LBUTTONUP));

  // A click outside closes the menu and goes nowhere else; the next click is the program's.
  commands_run.store(0);
  const int outside = layout.width + 20;
  play({key(ks::kMenu), button(EventType::kButtonPress, outside, 100),
        button(EventType::kButtonRelease, outside, 100), key(ks::kReturn)});
  EXPECT_EQ(next_key_after_marker(), '\r');
  EXPECT_EQ(getch(), '#');
  EXPECT_EQ(commands_run.load(), 0);
  EXPECT_FALSE(ismouseclick(WM_LBUTTONDOWN));
  play({button(EventType::kButtonPress, outside, 100)});
  EXPECT_EQ(next_key_after_marker(), '#');
  EXPECT_TRUE(ismouseclick(WM_LBUTTONDOWN));
}

TEST_F(MenuHeadless, FrameRequestOpensAtThePointerWithNothingSelected) {
  Event request;
  request.type = EventType::kMenuRequest;
  request.x = -2;
  request.y = 40;
  play({request, key(ks::kReturn)});  // nothing selected: Return just closes
  EXPECT_EQ(next_key_after_marker(), '#');
  EXPECT_EQ(commands_run.load(), 0);
  play({request, key(ks::kDown), key(ks::kReturn)});
  EXPECT_EQ(next_key_after_marker(), '#');
  EXPECT_EQ(last_command.load(), MenuCommand::kSaveImage);
}

TEST(MenuPicture, ItemsAndTexts) {
  EXPECT_STREQ(kMenuItems[1].text, "Save image as...");
  EXPECT_STREQ(kMenuItems[2].text, "Print 2\" wide...");
  EXPECT_STREQ(kMenuItems[3].text, "Print 4.5\" wide...");
  EXPECT_STREQ(kMenuItems[4].text, "Print 7\" wide...");
  EXPECT_EQ(kMenuItems[0].text, nullptr);
  EXPECT_EQ(kMenuItems[5].text, nullptr);
  // The selected item is drawn highlighted, with text in it; the others are not. The text is the
  // text layer's, which the library hands to the runtime before a window opens.
  library::prepare_upper_layers();
  const MenuLayout layout = menu_layout();
  const raster::Surface picture = render_menu(1);
  ASSERT_EQ(picture.width(), layout.width);
  const auto count = [&](const raster::Rect& r, raster::Pixel colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        n += (picture.row(y)[x] & 0xffffff) == colour;
    return n;
  };
  const raster::Rect save = layout.items[1], print2 = layout.items[2];
  EXPECT_GT(count(save, 0x000080), 0);
  EXPECT_GT(count(save, 0xffffff), 0);  // its letters
  EXPECT_EQ(count(print2, 0x000080), 0);
  EXPECT_GT(count(print2, 0x000000), 0);  // letters in black
}

}  // namespace
}  // namespace rastelle::testing
