// The BGI text calls on a window: fonts made from the settings, justification, drawing at a
// point and at the current position, measuring, refresh, and values outside the tables.
#include <graphics.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "text/text_render.h"
#include "text_window_fixture.h"

namespace rastelle::testing {
namespace {

using TextCallsTest = TextWindowTest;

// The font and the alignment flags that the window's four pages draw text with.
const text::Font* window_font() {
  const auto& look = current_window().text_look;
  return look != nullptr ? look->font.get() : nullptr;
}
std::uint32_t window_align() {
  const auto& look = current_window().text_look;
  return look != nullptr ? look->align : text::TextLook{}.align;
}

TEST_F(TextCallsTest, SettextstyleMakesTheWindowsFont) {
  settextstyle(SANS_SERIF_FONT, HORIZ_DIR, 2);
  const text::Font* font = window_font();
  ASSERT_NE(font, nullptr);
  const text::FontRequest& r = font->request();
  EXPECT_EQ(r.height, 21);
  EXPECT_EQ(r.width, 12);
  EXPECT_EQ(r.escapement, 0);
  EXPECT_EQ(r.orientation, 0);
  EXPECT_EQ(r.weight, 400);
  EXPECT_EQ(r.charset, 1);
  EXPECT_EQ(r.pitch_and_family, 2);
  EXPECT_EQ(r.face_name, "MS Sans Serif");
  EXPECT_EQ(textheight("X"), 21);

  settextstyle(TRIPLEX_FONT, VERT_DIR, 4);
  EXPECT_EQ(window_font()->request().height, 31);
  EXPECT_EQ(window_font()->request().width, 22);
  EXPECT_EQ(window_font()->request().escapement, 900);
  EXPECT_EQ(window_font()->request().orientation, 900);

  textsettingstype settings{};
  gettextsettings(&settings);
  EXPECT_EQ(settings.font, TRIPLEX_FONT);
  EXPECT_EQ(settings.direction, VERT_DIR);
  EXPECT_EQ(settings.charsize, 4);
  EXPECT_EQ(settings.horiz, LEFT_TEXT);
  EXPECT_EQ(settings.vert, TOP_TEXT);
}

TEST_F(TextCallsTest, UserCharacterSize) {
  setusercharsize(3, 2, 3, 2);
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
  EXPECT_EQ(window_font()->request().width, 33);
  EXPECT_EQ(window_font()->request().height, 46);
  EXPECT_EQ(textheight("X"), 46);

  settextstyle(DEFAULT_FONT, HORIZ_DIR, USER_CHAR_SIZE);
  EXPECT_EQ(window_font()->request().width, 0);
  EXPECT_EQ(window_font()->request().height, 0);
  EXPECT_EQ(textheight("X"), 8);  // the console face's own size
  EXPECT_EQ(textwidth("abc"), 24);

  // The factors matter only for the user size, and each call makes a new font.
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 1);
  setusercharsize(5, 1, 5, 1);
  EXPECT_EQ(window_font()->request().height, 18);
}

TEST_F(TextCallsTest, DefaultsDrawTopLeftAtThePoint) {
  // A new window has no font of its own yet: the default console font, 8 x 8.
  constexpr raster::Pixel kRed = 0x00FF0000;
  EXPECT_EQ(window_font(), nullptr);
  fill_page(0, kRed);
  outtextxy(25, 451, "Grinwell");
  EXPECT_EQ(painted(0, kRed), (raster::Rect{25, 451, 25 + 64, 459}));
  EXPECT_EQ(active_position(), (raster::Point{0, 0}));
  const auto without_font = page_snapshot(0);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  fill_page(0, kRed);
  outtextxy(25, 451, "Grinwell");
  EXPECT_EQ(page_snapshot(0), without_font);
}

TEST_F(TextCallsTest, JustificationSetsTheFlagsOfAllPages) {
  const struct {
    int direction, horiz, vert;
    std::uint32_t flags;
  } cases[] = {
      {HORIZ_DIR, LEFT_TEXT, TOP_TEXT, text::kAlignLeft | text::kAlignTop},
      {HORIZ_DIR, CENTER_TEXT, CENTER_TEXT, text::kAlignCenter | text::kAlignBaseline},
      {HORIZ_DIR, RIGHT_TEXT, BOTTOM_TEXT, text::kAlignRight | text::kAlignBottom},
      {VERT_DIR, LEFT_TEXT, TOP_TEXT, text::kAlignRight | text::kAlignBottom},
      {VERT_DIR, CENTER_TEXT, CENTER_TEXT, text::kAlignCenter | text::kAlignBaseline},
  };
  for (const auto& c : cases) {
    settextstyle(DEFAULT_FONT, c.direction, 1);
    settextjustify(c.horiz, c.vert);
    EXPECT_EQ(window_align(), c.flags) << c.direction << " " << c.horiz << " " << c.vert;
  }
  // After outtext the pages move their position, and settextjustify keeps that.
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  outtext("");
  settextjustify(RIGHT_TEXT, TOP_TEXT);
  EXPECT_EQ(window_align(), text::kAlignRight | text::kAlignUpdateCp);
  // settextstyle alone leaves the flags; the next outtextxy recomputes them.
  settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  EXPECT_EQ(window_align(), text::kAlignRight | text::kAlignUpdateCp);
  outtextxy(0, 0, "");
  // Vertical: RIGHT_TEXT picks the top flag and TOP_TEXT the right flag.
  EXPECT_EQ(window_align(), text::kAlignRight | text::kAlignTop);
}

TEST_F(TextCallsTest, OuttextContinuesWhereThePreviousTextEnded) {
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
  move_active_position(raster::Point{10, 10});
  outtext("Hello, ");
  outtext("world");
  const int after = 10 + textwidth("Hello, world");
  EXPECT_EQ(active_position(), (raster::Point{after, 10}));
  const auto two_runs = page_snapshot(0);

  // outtextxy neither uses nor moves the position.
  outtextxy(200, 300, "elsewhere");
  EXPECT_EQ(active_position(), (raster::Point{after, 10}));
  EXPECT_GT(painted(0).bottom, 300);

  setactivepage(1);
  outtextxy(10, 10, "Hello, world");
  EXPECT_EQ(page_snapshot(1), two_runs);
}

TEST_F(TextCallsTest, CellsAreOpaqueInTheBackgroundColour) {
  fill_page(0, 0x00FF0000);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(40, 40, "A A");
  // The whole 48 x 16 box is text or background; red everywhere around it.
  int ink = 0, paper = 0;
  for (int y = 40; y < 56; ++y)
    for (int x = 40; x < 88; ++x) {
      const raster::Pixel p = page_pixel(0, x, y);
      ink += p == kInk;
      paper += p == kPaper;
    }
  EXPECT_EQ(ink + paper, 48 * 16);
  EXPECT_GT(ink, 0);
  EXPECT_EQ(painted(0, 0x00FF0000), (raster::Rect{40, 40, 88, 56}));
}

TEST_F(TextCallsTest, VerticalTextReadsUpwards) {
  constexpr raster::Pixel kRed = 0x00FF0000;
  fill_page(0, kRed);
  settextstyle(DEFAULT_FONT, VERT_DIR, 1);
  // Vertical: (RIGHT_TEXT, BOTTOM_TEXT) is the top flag with the left flag: the text starts at
  // the point and reads upwards, its cells to the right of it.
  settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
  outtextxy(100, 200, "AB");
  EXPECT_EQ(painted(0, kRed), (raster::Rect{100, 184, 108, 200}));
  setactivepage(1);
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  outtextxy(0, 0, "AB");
  // Upright pixel (u, v) of the text is at (100 + v, 199 - u) on the turned page.
  for (int v = 0; v < 8; ++v)
    for (int u = 0; u < 16; ++u)
      ASSERT_EQ(page_pixel(0, 100 + v, 199 - u), page_pixel(1, u, v)) << u << "," << v;
}

TEST_F(TextCallsTest, HonoursTheViewportOriginAndClip) {
  {
    PagesLock lock(window());
    for (raster::DeviceContext& page : window().page_dc) {
      page.origin = raster::Point{100, 50};
      page.has_clip = true;
      page.clip = raster::Rect{100, 50, 130, 60};
    }
  }
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(0, 0, "WWWW");
  EXPECT_EQ(painted(0), (raster::Rect{100, 50, 130, 60}));
}

TEST_F(TextCallsTest, TextRefreshesTheWholeVisualPage) {
  setrefreshingbgi(false);  // a refresh of the whole window ignores the setting
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 2);
  outtextxy(10, 10, "I");
  bool shown = false;
  for (int y = 10; y < 26; ++y)
    for (int x = 10; x < 26; ++x)
      shown = shown || seen(x, y) == kInk;
  EXPECT_TRUE(shown);
  // Text on a hidden page stays off the screen.
  setactivepage(1);
  fill_page(1, kPaper);
  outtextxy(300, 300, "IIII");
  for (int x = 300; x < 364; ++x)
    EXPECT_NE(seen(x, 305), kInk);
}

TEST_F(TextCallsTest, MeasuresInTheCurrentFont) {
  EXPECT_EQ(textwidth("Hello"), 40);
  EXPECT_EQ(textheight("Hello"), 8);
  EXPECT_EQ(textwidth(""), 0);
  EXPECT_EQ(textheight(""), 8);
  for (int font = 0; font <= 10; ++font) {
    for (int size = 1; size <= 10; size += 3) {
      settextstyle(font, HORIZ_DIR, size);
      EXPECT_EQ(textheight("Xg"), window_font()->request().height) << font << " " << size;
      EXPECT_GT(textwidth("Xg"), 0);
    }
  }
}

TEST_F(TextCallsTest, ValuesOutsideTheTablesAreDefined) {
  // Stored as passed, drawn as the nearest table entry.
  settextstyle(11, HORIZ_DIR, 11);
  textsettingstype settings{};
  gettextsettings(&settings);
  EXPECT_EQ(settings.font, 11);
  EXPECT_EQ(settings.charsize, 11);
  EXPECT_EQ(window_font()->request().face_name, "Courier New Bold");
  EXPECT_EQ(window_font()->request().height, 128);

  settextstyle(-1, HORIZ_DIR, -5);  // font 0 at the user size: the console face's own size
  EXPECT_EQ(window_font()->request().face_name, "Console");
  EXPECT_EQ(textheight("X"), 8);

  settextjustify(3, -1);
  gettextsettings(&settings);
  EXPECT_EQ(settings.horiz, 3);
  EXPECT_EQ(settings.vert, -1);
  EXPECT_EQ(window_align(), text::kAlignRight | text::kAlignBottom);
  settextjustify(LEFT_TEXT, TOP_TEXT);

  setusercharsize(1, 0, 1, 0);  // divisor 0: factor 1
  settextstyle(TRIPLEX_FONT, HORIZ_DIR, USER_CHAR_SIZE);
  EXPECT_EQ(window_font()->request().height, 31);
  setusercharsize(INT_MAX, 1, INT_MIN, 1);  // bounded by the font engine
  EXPECT_LE(textheight("X"), 2 * text::kMaxFontPixels);
  settextstyle(DEFAULT_FONT, INT_MAX, 1);  // any direction, no overflow
  outtextxy(320, 240, "turned");

  // Null strings are empty strings.
  settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
  fill_page(0, kPaper);
  move_active_position(raster::Point{7, 9});
  outtext(nullptr);
  outtextxy(1, 1, nullptr);
  EXPECT_EQ(active_position(), (raster::Point{7, 9}));
  EXPECT_TRUE(painted(0).empty());
  EXPECT_EQ(textwidth(nullptr), 0);
  EXPECT_EQ(textheight(nullptr), 8);
}

// Without a window and with nothing to fill, gettextsettings returns: it does not take the
// no-current-window exit. Run in a child, so that an exit there shows as the wrong status.
TEST(TextCallsWithoutWindow, GettextsettingsWithNullDoesNothing) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        closegraph(ALL_WINDOWS);
        gettextsettings(nullptr);
        std::fprintf(stderr, "gettextsettings returned\n");
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "gettextsettings returned");
}

}  // namespace
}  // namespace rastelle::testing
