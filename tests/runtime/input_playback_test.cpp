// The RASTELLE_INPUT grammar and its playback into windows.
#include "runtime/input_playback.h"

#include <graphics.h>

#include <cstdio>
#include <fstream>

#include "platform/display/keysyms.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

using display::EventType;
using Kind = PlaybackStep::Kind;

// Each token gives one step, so steps[n] is the nth token of the script counted from 0: steps[3]
// is text:hé and steps[11] is key:F1. Leading, trailing and doubled blanks give no step, and a tab
// separates tokens as a space does.
TEST(InputPlaybackGrammar, ParsesEveryToken) {
  std::vector<std::string> complaints;
  const auto steps = parse_input_script(
      "  wait:250 key:Escape key:ctrl+c text:hé click:3,4 rclick:-5,6 dblclick:7,8 "
      "move:9,10 close snap:/tmp/a%d.png @2\tkey:F1 ",
      complaints);
  EXPECT_TRUE(complaints.empty());
  // Stops the test here on a wrong count, because the checks below index steps without a bounds
  // check.
  ASSERT_EQ(steps.size(), 12u);
  EXPECT_EQ(steps[0].kind, Kind::kWait);
  EXPECT_EQ(steps[0].number, 250);
  EXPECT_EQ(steps[1].events.at(0).keysym, display::keysym::kEscape);
  EXPECT_EQ(steps[1].events.at(1).type, EventType::kKeyRelease);
  // The Control key goes down before c and up after it.
  ASSERT_EQ(steps[2].events.size(), 4u);
  EXPECT_EQ(steps[2].events[0].keysym, display::keysym::kControlL);
  EXPECT_EQ(steps[2].events[0].modifiers, 0u);
  EXPECT_EQ(steps[2].events[1].keysym, static_cast<std::uint32_t>('c'));
  // An event carries the modifiers held before it, so Control's own press has 0 and only the c
  // that follows has the Control bit.
  EXPECT_EQ(steps[2].events[1].modifiers, display::kControlModifier);
  EXPECT_EQ(steps[2].events[2].type, EventType::kKeyRelease);
  EXPECT_EQ(steps[2].events[3].keysym, display::keysym::kControlL);
  EXPECT_EQ(steps[2].events[3].type, EventType::kKeyRelease);
  ASSERT_EQ(steps[3].events.size(), 4u);  // UTF-8 "é" is one character, pressed and let go
  // The h takes events 0 and 1, so the press of é is event 2. Its keysym is its Latin-1 code.
  EXPECT_EQ(steps[3].events[2].keysym, 0xe9u);
  EXPECT_EQ(steps[3].events[2].type, EventType::kKey);
  EXPECT_EQ(steps[3].events[3].type, EventType::kKeyRelease);
  ASSERT_EQ(steps[4].events.size(), 2u);
  EXPECT_EQ(steps[4].events[0].type, EventType::kButtonPress);
  EXPECT_EQ(steps[4].events[1].type, EventType::kButtonRelease);
  EXPECT_EQ(steps[4].events[0].x, 3);
  EXPECT_EQ(steps[4].events[0].y, 4);
  EXPECT_EQ(steps[5].events[0].button, 3);
  EXPECT_EQ(steps[5].events[0].x, -5);
  EXPECT_EQ(steps[6].events.size(), 4u);
  EXPECT_EQ(steps[7].events.at(0).type, EventType::kMotion);
  EXPECT_EQ(steps[8].events.at(0).type, EventType::kClose);
  EXPECT_EQ(steps[9].kind, Kind::kSnap);
  // The parser keeps %d as typed; it does not fill in a number.
  EXPECT_EQ(steps[9].path, "/tmp/a%d.png");
  EXPECT_EQ(steps[10].kind, Kind::kTarget);
  EXPECT_EQ(steps[10].number, 2);
  EXPECT_EQ(steps[11].events.at(0).keysym, display::keysym::kF1);
}

// The key names every platform knows, with or without a platform that knows more.
TEST(InputPlaybackGrammar, KeyNamesOfEveryPlatform) {
  // A keysym of 0 means the name is unknown. U followed by hex digits names a code point: U20AC
  // gives 0x01000000 + 0x20ac, but U00E9 gives the plain Latin-1 keysym 0xe9. A control character
  // (U0007) and a number above Unicode's last, 10FFFF, give 0.
  const struct {
    const char* name;
    std::uint32_t keysym;
  } cases[] = {
      {"a", 'a'},
      {"Z", 'Z'},
      {"0", '0'},
      {"space", ' '},
      {"asciitilde", '~'},
      {"quoteright", '\''},
      {"eacute", 0xe9},
      {"ydiaeresis", 0xff},
      {"EuroSign", 0x20ac},
      {"OE", 0x13bc},
      {"Escape", 0xff1b},
      {"Page_Down", 0xff56},
      {"KP_9", 0xffb9},
      {"F35", 0xffe0},
      {"ISO_Left_Tab", 0xfe20},
      {"U20AC", 0x010020ac},
      {"U00E9", 0xe9},
      {"U0007", 0},
      {"U110000", 0},
      {"0x1008ff13", 0x1008ff13},
      {"0x", 0},
      {"", 0},
      {"escape", 0},  // names are told apart by case
  };
  for (const auto& c : cases)
    EXPECT_EQ(display::keysym::keysym_from_name(c.name), c.keysym) << c.name;
  // Sorted, as the lookup expects, and each name once.
  const auto names = display::keysym::named_keysyms();
  // Strictly less than the name before: this fails on a duplicate as well as on a wrong order.
  for (std::size_t i = 1; i < names.size(); ++i)
    EXPECT_LT(names[i - 1].name, names[i].name);
}

// A good key stands at each end of the script, so exactly two steps show that every bad token was
// dropped and that parsing went on after the last of them.
TEST(InputPlaybackGrammar, MalformedTokensAreReportedAndSkipped) {
  const char* bad[] = {"wait:-1",   "wait:abc",   "wait:",      "wait:99999999999",
                       "key:",      "key:NoSuch", "key:ctrl+",  "click:1",
                       "click:a,b", "move:1,2,3", "dblclick:,", "@",
                       "@x",        "@-1",        "snap:",      "close:now",
                       "text",      "bogus",      ":",          "rclick:1,99999999999",
                       "down:",     "up:NoSuch",  "down:alt+"};
  std::string script = "key:a";
  for (const char* token : bad)
    script += std::string(" ") + token;
  script += " key:b";
  std::vector<std::string> complaints;
  const auto steps = parse_input_script(script, complaints);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].events.at(0).keysym, static_cast<std::uint32_t>('a'));
  EXPECT_EQ(steps[1].events.at(0).keysym, static_cast<std::uint32_t>('b'));
  // One complaint for each bad token, in script order, which lets complaints[i] be matched with
  // bad[i]. The search includes the closing quote, so a complaint about "key:NoSuch" cannot pass
  // for the one about "key:".
  ASSERT_EQ(complaints.size(), std::size(bad));
  for (std::size_t i = 0; i < complaints.size(); ++i)
    EXPECT_NE(complaints[i].find(std::string("\"") + bad[i] + "\""), std::string::npos)
        << complaints[i];
}

// 0xff can never begin a UTF-8 sequence, and 0xc3 begins a two-byte one that the end of the text
// cuts short. Each byte is then typed as the keysym of the same number, with a press and a
// release, which puts the presses at events 0 and 2.
TEST(InputPlaybackGrammar, InvalidUtf8IsTypedAsLatin1Bytes) {
  std::vector<std::string> complaints;
  const auto steps = parse_input_script("text:\xff\xc3", complaints);
  ASSERT_EQ(steps.size(), 1u);
  ASSERT_EQ(steps[0].events.size(), 4u);
  EXPECT_EQ(steps[0].events[0].keysym, 0xffu);
  EXPECT_EQ(steps[0].events[2].keysym, 0xc3u);
}

TEST(InputPlaybackGrammar, DownAndUpHoldKeysAndTheirModifiers) {
  std::vector<std::string> complaints;
  const auto steps = parse_input_script(
      "down:Left down:Shift_L key:a text:b up:Shift_L key:c up:Left up:ctrl+x", complaints);
  EXPECT_TRUE(complaints.empty());
  ASSERT_EQ(steps.size(), 8u);
  // down: gives a press alone; the release comes from a later up: step, here steps[6].
  ASSERT_EQ(steps[0].events.size(), 1u);
  EXPECT_EQ(steps[0].events[0].type, EventType::kKey);
  EXPECT_EQ(steps[0].events[0].keysym, display::keysym::kLeft);
  // Shift held by down: modifies what follows until up:.
  EXPECT_EQ(steps[2].events[0].modifiers, display::kShiftModifier);
  EXPECT_EQ(steps[3].events[0].modifiers, display::kShiftModifier);
  EXPECT_EQ(steps[4].events[0].type, EventType::kKeyRelease);
  // The release of Shift still carries the Shift bit, the state from before the event; the c in
  // steps[5] is the first key without it.
  EXPECT_EQ(steps[4].events[0].modifiers, display::kShiftModifier);
  EXPECT_EQ(steps[5].events[0].modifiers, 0u);
  ASSERT_EQ(steps[6].events.size(), 1u);
  EXPECT_EQ(steps[6].events[0].type, EventType::kKeyRelease);
  // up: with a prefix lets both keys go, the prefix's last.
  ASSERT_EQ(steps[7].events.size(), 2u);
  EXPECT_EQ(steps[7].events[0].keysym, static_cast<std::uint32_t>('x'));
  EXPECT_EQ(steps[7].events[1].keysym, display::keysym::kControlL);
  EXPECT_EQ(steps[7].events[1].type, EventType::kKeyRelease);
}

// Runs in a fresh process (the playback starts once per process, with the first window).
int play_script_into_two_windows(const std::string& snapshot) {
  // Both variables must be set before the first initwindow, which starts the playback.
  setenv("RASTELLE_BACKEND", "headless", 1);
  // @1 aims what follows at window 1, so key:b and the snapshot belong to that window until @0
  // turns back to window 0.
  const std::string script =
      "text:Hi key:Up key:alt+x key:F12 click:5,6 @1 key:b snap:" + snapshot +
      " @0 wait:50 key:Escape";
  setenv("RASTELLE_INPUT", script.c_str(), 1);
  const int w0 = initwindow(40, 30, "zero");
  const int w1 = initwindow(20, 10, "one");
  // Each failure returns its own number, so the child's exit status tells which check failed.
  if (w0 < 0 || w1 < 0) return 10;
  setcurrentwindow(w0);
  // The Up key reads as two values, 0 and then 72, and 27 is Escape. Alt+x and F12 are played
  // between them and must give getch nothing, or the read that expects 27 would get something
  // else.
  for (int expected : {int{'H'}, int{'i'}, 0, 72, 27}) {
    const int got = getch();
    if (got != expected) {
      std::fprintf(stderr, "window 0: expected %d, got %d\n", expected, got);
      return 11;
    }
  }
  // Escape is the last key of the script, so a key still waiting here would be one too many, such
  // as the b meant for window 1.
  if (kbhit()) return 12;
  int x = 0, y = 0;
  // No wait is needed: the click stands before Escape in the script, and Escape has been read.
  getmouseclick(WM_LBUTTONUP, x, y);
  if (x != 5 || y != 6) return 13;
  setcurrentwindow(w1);
  if (getch() != 'b') return 14;
  return 0;
}

// The "threadsafe" style runs the test binary anew for the child, which gives the script a process
// where no playback has started.
TEST(InputPlayback, PlaysIntoTheTargetWindowsInOrder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string snapshot = ::testing::TempDir() + "rastelle_playback_snap.bmp";
  // Removes the file of an earlier run, which would otherwise satisfy the check below without a
  // new snapshot.
  std::remove(snapshot.c_str());
  EXPECT_EXIT(std::exit(play_script_into_two_windows(snapshot)), ::testing::ExitedWithCode(0), "");
  std::ifstream file(snapshot, std::ios::binary);
  // Zeroed, so that a missing or empty file fails the comparison with "BM", the first two bytes of
  // a BMP file.
  char magic[2] = {};
  file.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
}

// The a is aimed at a window that never opens and the b at window 0. If the a were sent to window
// 0 instead of being dropped, getch would return it first and the result would be 1.
int play_into_a_window_that_never_comes() {
  setenv("RASTELLE_BACKEND", "headless", 1);
  setenv("RASTELLE_INPUT", "@3 key:a @0 key:b", 1);
  initwindow(10, 10, "only");
  return getch() == 'b' ? 0 : 1;  // after the 5 s wait for window 3
}

TEST(InputPlayback, InputForAWindowThatNeverOpensIsDroppedWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(play_into_a_window_that_never_comes()), ::testing::ExitedWithCode(0),
              "window 3 is not open");
}

// Window 1 ignores its close button: the program goes on, reads the key played in after the
// close and says so; then the close button of window 0 ends it with status 0. A program that
// is not ended within 10 s ends with status 5 instead.
int play_close() {
  setenv("RASTELLE_BACKEND", "headless", 1);
  // The wait:200 gives the program time to read x and print its line before the close of window 0
  // ends the process.
  setenv("RASTELLE_INPUT", "@1 close wait:100 key:x wait:200 @0 close", 1);
  initwindow(10, 10, "exits", 0, 0, false, true);
  initwindow(10, 10, "stays", 0, 0, false, false);
  // Window 1 was opened last and is the current one, so getch reads the x played into it.
  if (getch() != 'x') return 6;
  std::fprintf(stderr, "still running after the close of window 1\n");
  for (int i = 0; i < 1000; ++i)
    delay(10);
  return 5;
}

// play_close itself returns only 5 or 6, so status 0 can come only from the close button of window
// 0 ending the process.
TEST(InputPlayback, CloseTokenPressesTheCloseButton) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(play_close()), ::testing::ExitedWithCode(0),
              "still running after the close of window 1");
}

}  // namespace
}  // namespace rastelle::testing
