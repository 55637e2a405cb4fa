// The keys and buttons held in a window: virtual-key codes, GetAsyncKeyState, GetKeyState, and
// down:/up: of RASTELLE_INPUT.
#include "runtime/key_state.h"

#include <graphics.h>

#include <chrono>
#include <cstdlib>

#include "platform/display/keysyms.h"
#include "runtime/window_host.h"
#include "support/headless_window.h"
#include "support/x11_client.h"

namespace rastelle::testing {
namespace {

namespace ks = display::keysym;
using display::Event;
using display::EventType;

Event key_event(EventType type, std::uint32_t keysym, int keycode = 0,
                std::array<std::uint32_t, 2> levels = {}, unsigned modifiers = 0) {
  Event e;
  e.type = type;
  e.keysym = keysym;
  e.key_levels = levels;
  e.keycode = keycode;
  e.modifiers = modifiers;
  e.text_length = 0;  // as from a display
  return e;
}

TEST(VirtualKeys, KeysymsAndTheKeysOwnLevels) {
  struct Case {
    Event key;
    int code;
  };
  const Case cases[] = {
      {key_event(EventType::kKey, 'a'), 'A'},
      {key_event(EventType::kKey, 'Z'), 'Z'},
      {key_event(EventType::kKey, '7'), '7'},
      // Shift+1 types "!", but the key is still '1'.
      {key_event(EventType::kKey, '!', 10, {'1', '!'}), '1'},
      // A layout whose digits need Shift: its digit is on the shifted level.
      {key_event(EventType::kKey, '&', 10, {'&', '1'}), '1'},
      {key_event(EventType::kKey, ' '), VK_SPACE},
      {key_event(EventType::kKey, ks::kReturn), VK_RETURN},
      {key_event(EventType::kKey, ks::kKpEnter), VK_RETURN},
      {key_event(EventType::kKey, ks::kEscape), VK_ESCAPE},
      {key_event(EventType::kKey, ks::kLeft), VK_LEFT},
      {key_event(EventType::kKey, ks::kF1), VK_F1},
      {key_event(EventType::kKey, ks::kF12), VK_F12},
      // The keypad as Num Lock has it: digits when on, the cursor keys when off.
      {key_event(EventType::kKey, ks::kKp0 + 7, 79, {ks::kKpHome, ks::kKp0 + 7}), VK_NUMPAD7},
      {key_event(EventType::kKey, ks::kKpHome, 79, {ks::kKpHome, ks::kKp0 + 7}), VK_HOME},
      {key_event(EventType::kKey, ks::kKpBegin), VK_CLEAR},
      {key_event(EventType::kKey, ks::kKpAdd), VK_ADD},
      {key_event(EventType::kKey, ks::kShiftR), VK_RSHIFT},
      {key_event(EventType::kKey, ks::kControlL), VK_LCONTROL},
      {key_event(EventType::kKey, ks::kAltL), VK_LMENU},
      {key_event(EventType::kKey, ks::kIsoLevel3Shift), VK_RMENU},
      {key_event(EventType::kKey, ks::kCapsLock), VK_CAPITAL},
      {key_event(EventType::kKey, 0xe9 /* eacute */), 0},
      {key_event(EventType::kKey, 0), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(virtual_key_of(c.key), c.code) << std::hex << c.key.keysym;
}

class KeyStateTest : public HeadlessWindowTest {
 protected:
  KeyStateTest() : HeadlessWindowTest(40, 30, "keys held") {}
  static void give(const Event& e) { inject_event(*current_window().window_handle, e); }
  static void give_settled(const Event& e) {
    give(e);
    settle();
  }
};

TEST_F(KeyStateTest, AsyncStateHasTheHeldBitAndThePressSinceTheLastQuestion) {
  EXPECT_EQ(GetAsyncKeyState('A'), 0);
  give_settled(key_event(EventType::kKey, 'a', 38));
  EXPECT_EQ(GetAsyncKeyState('A'), static_cast<SHORT>(0x8001));
  EXPECT_LT(GetAsyncKeyState('A'), 0);  // still held: the top bit makes it negative
  EXPECT_EQ(GetAsyncKeyState('A'), static_cast<SHORT>(0x8000));
  give_settled(key_event(EventType::kKeyRelease, 'a', 38));
  EXPECT_EQ(GetAsyncKeyState('A'), 0);
  // Pressed and let go between two questions: only the low bit tells.
  give(key_event(EventType::kKey, 'a', 38));
  give_settled(key_event(EventType::kKeyRelease, 'a', 38));
  EXPECT_EQ(GetAsyncKeyState('A'), 1);
  EXPECT_EQ(GetAsyncKeyState('A'), 0);
  for (int outside : {-1, 256, 0x10041})
    EXPECT_EQ(GetAsyncKeyState(outside), 0) << outside;
}

TEST_F(KeyStateTest, KeyStateHasTheHeldBitAndAToggle) {
  give_settled(key_event(EventType::kKey, ks::kLeft, 113));
  EXPECT_EQ(GetKeyState(VK_LEFT), static_cast<SHORT>(0x8001));
  // Automatic repetitions of the held key do not turn the toggle over again.
  give_settled(key_event(EventType::kKey, ks::kLeft, 113));
  EXPECT_EQ(GetKeyState(VK_LEFT), static_cast<SHORT>(0x8001));
  give_settled(key_event(EventType::kKeyRelease, ks::kLeft, 113));
  EXPECT_EQ(GetKeyState(VK_LEFT), 1);
  give(key_event(EventType::kKey, ks::kLeft, 113));
  give_settled(key_event(EventType::kKeyRelease, ks::kLeft, 113));
  EXPECT_EQ(GetKeyState(VK_LEFT), 0);
  // GetKeyState leaves the async state's press bit alone.
  EXPECT_EQ(GetAsyncKeyState(VK_LEFT), 1);
}

TEST_F(KeyStateTest, LockKeysFollowTheDisplaysLockState) {
  // Any key event carries the lock state: Caps Lock on, Num Lock off.
  give_settled(key_event(EventType::kKey, 'q', 24, {}, display::kCapsLockModifier));
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 0);
  // Caps Lock's own press carries the state from before it: it turns it off.
  give_settled(key_event(EventType::kKey, ks::kCapsLock, 66, {}, display::kCapsLockModifier));
  EXPECT_EQ(GetKeyState(VK_CAPITAL), static_cast<SHORT>(0x8000));
}

TEST_F(KeyStateTest, EitherKeyOfAPairHoldsTheCommonKey) {
  give_settled(key_event(EventType::kKey, ks::kShiftL, 50));
  give_settled(key_event(EventType::kKey, ks::kShiftR, 62));
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetAsyncKeyState(VK_LSHIFT), 0);
  EXPECT_LT(GetAsyncKeyState(VK_RSHIFT), 0);
  give_settled(key_event(EventType::kKeyRelease, ks::kShiftL, 50));
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);  // the right one is still held
  EXPECT_EQ(GetAsyncKeyState(VK_LSHIFT), 0);
  give_settled(key_event(EventType::kKeyRelease, ks::kShiftR, 62));
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
  give_settled(key_event(EventType::kKey, ks::kControlR, 105));
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_EQ(GetAsyncKeyState(VK_MENU), 0);
}

TEST_F(KeyStateTest, AReleaseLetsGoOfTheKeyThatWentDown) {
  // Down as Shift+1 ("!"), up as "1" after Shift went first: the same key, '1'.
  give_settled(key_event(EventType::kKey, '!', 10, {'1', '!'}, display::kShiftModifier));
  EXPECT_LT(GetAsyncKeyState('1'), 0);
  give_settled(key_event(EventType::kKeyRelease, '1', 10, {'1', '!'}));
  EXPECT_EQ(GetAsyncKeyState('1') & 0x8000, 0);
  // Keypad 7 down with Num Lock on, up after it was turned off.
  give_settled(key_event(EventType::kKey, ks::kKp0 + 7, 79, {ks::kKpHome, ks::kKp0 + 7}));
  give_settled(key_event(EventType::kKeyRelease, ks::kKpHome, 79, {ks::kKpHome, ks::kKp0 + 7}));
  EXPECT_EQ(GetAsyncKeyState(VK_NUMPAD7) & 0x8000, 0);
  EXPECT_EQ(GetAsyncKeyState(VK_HOME), 0);
}

TEST_F(KeyStateTest, LosingTheKeyboardLetsEveryKeyGo) {
  give(key_event(EventType::kKey, 'w', 25));
  give(key_event(EventType::kKey, ks::kControlL, 37));
  Event focus;
  focus.type = EventType::kFocusOut;
  give_settled(focus);
  EXPECT_EQ(GetAsyncKeyState('W'), 1);  // went down since the last question, is up now
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 1);
  EXPECT_EQ(GetAsyncKeyState(VK_LCONTROL), 1);
  // The release that comes later, to another window, is never seen; a new press works.
  give_settled(key_event(EventType::kKey, 'w', 25));
  EXPECT_EQ(GetAsyncKeyState('W'), static_cast<SHORT>(0x8001));
}

TEST_F(KeyStateTest, MouseButtonsAreKeysToo) {
  struct Case {
    int button, key;
  };
  for (const Case c : {Case{1, VK_LBUTTON}, Case{2, VK_MBUTTON}, Case{3, VK_RBUTTON},
                       Case{8, VK_XBUTTON1}, Case{9, VK_XBUTTON2}}) {
    Event e;
    e.type = EventType::kButtonPress;
    e.button = c.button;
    e.x = e.y = 5;
    give_settled(e);
    EXPECT_EQ(GetAsyncKeyState(c.key), static_cast<SHORT>(0x8001)) << c.button;
    e.type = EventType::kButtonRelease;
    give_settled(e);
    EXPECT_EQ(GetAsyncKeyState(c.key), 0) << c.button;
  }
}

TEST_F(KeyStateTest, EachWindowHasItsOwnKeys) {
  const int first = getcurrentwindow();
  give_settled(key_event(EventType::kKey, 'a', 38));
  const int second = initwindow(20, 20, "other");
  EXPECT_EQ(GetAsyncKeyState('A'), 0);
  setcurrentwindow(first);
  EXPECT_LT(GetAsyncKeyState('A'), 0);
  closegraph(second);
}

TEST(KeyStateWithoutWindow, AnswersNothingHeldAndGoesOn) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  closegraph(ALL_WINDOWS);
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
  EXPECT_EQ(GetKeyState(VK_ESCAPE), 0);
}

// In a fresh process (the playback starts once per process): keys held by down: and let go by
// up:, as a game's loop sees them.
int hold_and_let_go() {
  setenv("RASTELLE_BACKEND", "headless", 1);
  setenv("RASTELLE_INPUT", "wait:50 down:Left down:shift+a wait:400 up:shift+a up:Left key:Escape",
         1);
  if (initwindow(40, 30, "played") < 0) return 10;
  const auto held = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
  const std::chrono::milliseconds limit(5000);
  if (!wait_until([&] { return held(VK_LEFT) && held('A'); }, limit)) return 11;
  if (!held(VK_SHIFT) || !held(VK_LSHIFT)) return 12;
  if (!wait_until([&] { return !held(VK_LEFT) && !held('A') && !held(VK_SHIFT); }, limit))
    return 13;
  // The held keys typed as keys do: the arrow, then A with Shift, then Escape.
  for (int expected : {0, 75, int{'A'}, 27})
    if (getch() != expected) return 14;
  return 0;
}

TEST(KeyStatePlayback, DownAndUpHoldKeysForGetAsyncKeyState) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(hold_and_let_go()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rastelle::testing
