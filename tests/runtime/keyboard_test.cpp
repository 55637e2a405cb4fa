// Key translation, the key queue, getch and kbhit.
#include <graphics.h>

#include <chrono>
#include <thread>

#include "platform/display/keysyms.h"
#include "runtime/key_translation.h"
#include "runtime/window_host.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

namespace ks = display::keysym;

// Follows hand-made key events through two layers: translate_key, which turns one event into
// bytes, and the queue of a headless window, which getch and kbhit read. The translation tests
// need no window. The window tests inject events into a WindowHost and let them be handled before
// asking kbhit, which does not wait, while getch does. A special key takes two getch calls, such
// as 0 and then 59 for F1.
display::Event key(std::uint32_t keysym, unsigned modifiers = 0, int text_length = -1,
                   char text = 0) {
  display::Event e;
  e.type = display::EventType::kKey;
  e.keysym = keysym;
  e.modifiers = modifiers;
  // With -1 the event carries no word on text, 1 supplies one byte of it, and 0 says the display
  // found none. The cases below expect 0 to fall back to the keysym.
  e.text_length = text_length;
  e.text[0] = text;
  return e;
}

std::vector<int> bytes_of(const display::Event& e) {
  const KeyBytes k = translate_key(e);
  // Only the first count entries belong to the key, so a key that queues nothing gives an empty
  // vector. The bytes are signed: 0xe9 arrives as 233 - 256 = -23.
  return std::vector<int>(k.bytes.begin(), k.bytes.begin() + k.count);
}

TEST(KeyboardTranslation, SpecialKeysGiveZeroAndTheScanCode) {
  struct Case {
    std::uint32_t keysym;
    int code;
  };
  // The function keys run on from 59: F1 + 4 is F5 with 63, and F9 is 59 + 8 = 67.
  const Case cases[] = {
      {ks::kBegin, 76},  {ks::kKpBegin, 76}, {ks::kPrior, 73}, {ks::kNext, 81},     {ks::kEnd, 79},
      {ks::kHome, 71},   {ks::kLeft, 75},    {ks::kUp, 72},    {ks::kRight, 77},    {ks::kDown, 80},
      {ks::kInsert, 82}, {ks::kDelete, 83},  {ks::kKpUp, 72},  {ks::kKpDelete, 83}, {ks::kF1, 59},
      {ks::kF1 + 4, 63}, {ks::kF9, 67},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bytes_of(key(c.keysym)), (std::vector<int>{0, c.code})) << std::hex << c.keysym;
    // The display's text for such keys (Delete gives 127) does not matter.
    EXPECT_EQ(bytes_of(key(c.keysym, 0, 1, 127)), (std::vector<int>{0, c.code}));
  }
}

TEST(KeyboardTranslation, SystemKeysQueueNothing) {
  // F10 + 1 is F11. These stay silent, unlike F1 to F9, which give a scan code.
  for (std::uint32_t keysym : {ks::kF10, ks::kF10 + 1, ks::kF12})
    EXPECT_TRUE(bytes_of(key(keysym)).empty()) << std::hex << keysym;
  // Alt silences a character and a special key alike.
  EXPECT_TRUE(bytes_of(key('a', display::kAltModifier)).empty());
  EXPECT_TRUE(bytes_of(key(ks::kUp, display::kAltModifier)).empty());
  EXPECT_TRUE(bytes_of(key(0xffe1 /* Shift_L */)).empty());
  EXPECT_TRUE(bytes_of(key(0xffe1, 0, 0)).empty());
}

TEST(KeyboardTranslation, CharactersAndControlCodes) {
  struct Case {
    display::Event event;
    int byte;
  };
  // Characters leave as signed Windows-1252 bytes: the euro sign is 0x80 there, so -128, and the
  // em dash is 0x97. Zhe has no place in that code page and becomes '?'. Control keeps the low
  // five bits of a letter: 'c' is 99, which gives 3.
  const Case cases[] = {
      {key('a'), 97},
      {key('a', display::kShiftModifier), 65},
      {key('c', display::kControlModifier), 3},
      {key(ks::kReturn), 13},
      {key(ks::kKpEnter), 13},
      {key(ks::kBackSpace), 8},
      {key(ks::kTab), 9},
      {key(ks::kEscape), 27},
      {key(ks::kKp0 + 7), '7'},
      {key(0xe9 /* eacute */), -23},
      {key(0x20ac /* EuroSign */), -128},
      {key(ks::kUnicodeBase + 0x2014 /* em dash */), static_cast<signed char>(0x97)},
      {key(ks::kUnicodeBase + 0x0416 /* Cyrillic Zhe */), '?'},
      // Text from the display wins; a display without a Latin-1 byte still gets Windows-1252.
      {key('a', 0, 1, 'q'), 'q'},
      {key(0x20ac, 0, 0), -128},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bytes_of(c.event), std::vector<int>{c.byte}) << std::hex << c.event.keysym;
}

using KeyboardTest = HeadlessTest;

void press(std::uint32_t keysym) {
  // Only hands the event over; a caller that goes on to use kbhit must settle first.
  inject_event(*current_window().window_handle, key(keysym));
}

TEST_F(KeyboardTest, GetchReturnsTheBytesInOrder) {
  initwindow(20, 20, "keys");
  EXPECT_EQ(kbhit(), 0);
  press('a');
  press(ks::kUp);
  press(0xff /* ydiaeresis */);
  settle();
  EXPECT_EQ(getch(), 97);
  EXPECT_EQ(kbhit(), 1);
  EXPECT_EQ(kbhit(), 1);  // looking changes nothing
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 72);
  // The byte 0xff read as signed, 255 - 256. Here -1 is a real character and not a sign of an
  // empty queue.
  EXPECT_EQ(getch(), -1);
  EXPECT_EQ(kbhit(), 0);
}

TEST_F(KeyboardTest, WaitingGetchWakesForAKeyFromAnotherThread) {
  initwindow(20, 20, "wait");
  WindowHost& host = *current_window().window_handle;
  std::thread typist([&] {
    // Gives getch time to find the queue empty and start waiting, so the key has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    inject_event(host, key(ks::kF1));
  });
  EXPECT_EQ(getch(), 0);
  EXPECT_EQ(getch(), 59);
  typist.join();
}

TEST_F(KeyboardTest, KeysWaitInTheirOwnWindow) {
  const int w0 = initwindow(20, 20, "zero");
  WindowHost& zero = *current_window().window_handle;
  initwindow(20, 20, "one");
  // Goes to window zero although window one is current; kbhit must not see it until the current
  // window changes.
  inject_event(zero, key('z'));
  flush_repaints(zero, std::chrono::seconds(5));  // the event has been handled
  EXPECT_EQ(kbhit(), 0);
  setcurrentwindow(w0);
  EXPECT_EQ(kbhit(), 1);
  EXPECT_EQ(getch(), 'z');
}

TEST_F(KeyboardTest, ManyKeysFromAnotherThreadArriveWhole) {
  initwindow(20, 20, "stream");
  WindowHost& host = *current_window().window_handle;
  constexpr int kKeys = 2000;
  std::thread typist([&] {
    for (int i = 0; i < kKeys; ++i)
      inject_event(host, key(i % 2 == 0 ? ks::kDown : 'x'));
  });
  // Reads while the other thread still injects. Even keys give two bytes and odd keys one, 3000 in
  // all, so a single lost, doubled or reordered byte puts the sequence out of step and fails an
  // assertion.
  for (int i = 0; i < kKeys; ++i) {
    if (i % 2 == 0) {
      ASSERT_EQ(getch(), 0);
      ASSERT_EQ(getch(), 80);
    } else {
      ASSERT_EQ(getch(), 'x');
    }
  }
  typist.join();
}

TEST(KeyboardDelay, WaitsAboutTheTimeAndIgnoresNegativeTimes) {
  auto start = std::chrono::steady_clock::now();
  delay(0);
  delay(-5);
  // Covers both calls together, so a negative time must return about as fast as 0.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
  start = std::chrono::steady_clock::now();
  delay(30);
  // Only the lower bound is checked, because a busy machine may wake the thread late.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace rastelle::testing
