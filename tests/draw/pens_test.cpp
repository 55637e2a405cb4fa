// Dash patterns, line settings, the pens of the four pages and the write mode.
#include "draw/dash_patterns.h"
#include "draw_fixture.h"

namespace rastelle::test {
namespace {

// Checks how a 16-bit user pattern turns into dash and gap entries, and how line settings and the
// write mode reach the drawing contexts of the pages. The conversion tests compare whole records
// against ones built by dash, which overwrites the count and the leading entries of a default
// record. The page tests call the public drawing functions, then read the stored settings, the pen
// and raster operation in page_dc, or the painted pixels.
DashStyle dash(std::initializer_list<std::uint32_t> entries) {
  DashStyle d{};
  d.count = static_cast<std::uint32_t>(entries.size());
  std::copy(entries.begin(), entries.end(), d.entries.begin());
  return d;
}

// Counting starts at the first run of set bits from bit 0. A dash entry is its run length less one
// and a gap entry is its run length plus one, so 0x00FF gives {7, 9}. When bit 15 is set, the
// final gap holds just the clear bits below the first run: 0xFF00 gives {7, 8} and 0x8001 ends in
// 0.
TEST(UserDashStyle, FollowsTheRunsOfTheBitPattern) {
  const struct {
    std::uint32_t pattern;
    DashStyle expected;
  } cases[] = {
      {0x0000, dash({0, 16})},
      {0xFFFF, dash({15, 0})},
      {0x00FF, dash({7, 9})},
      {0xFF00, dash({7, 8})},
      {0xF0F0, dash({3, 5, 3, 4})},
      {0x0F0F, dash({3, 5, 3, 5})},
      {0xCCCC, dash({1, 3, 1, 3, 1, 3, 1, 2})},
      {0x5555, dash({0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2})},
      {0xAAAA, dash({0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 1})},
      {0x8001, dash({0, 15, 0, 0})},
      {0x0001, dash({0, 16})},
      {0x8000, dash({0, 15})},
      {0x12345, user_dash_style(0x2345)},  // only the low 16 bits count
  };
  for (const auto& c : cases) {
    const DashStyle got = user_dash_style(c.pattern);
    EXPECT_EQ(got, c.expected) << std::hex << c.pattern;
  }
}

TEST(UserDashStyle, EveryPatternGivesDashGapPairsWithinTheRecord) {
  // The counter is wider than 16 bits because a 16-bit one would wrap at 0xFFFF and the loop would
  // not end.
  for (std::uint32_t p = 0; p <= 0xFFFF; ++p) {
    const DashStyle d = user_dash_style(p);
    ASSERT_GE(d.count, 2u) << p;
    // Alternating bits are the worst case: 0x5555 has eight runs of set bits and so needs sixteen
    // entries.
    ASSERT_LE(d.count, DashStyle::kMaxEntries) << p;
    ASSERT_EQ(d.count % 2, 0u) << p;
    for (std::uint32_t i = d.count; i < DashStyle::kMaxEntries; ++i)
      ASSERT_EQ(d.entries[i], 0u);
  }
}

TEST(PredefinedDashStyles, HoldTheirPatterns) {
  EXPECT_EQ(SOLID, dash({16, 0}));
  EXPECT_EQ(DOTTED, dash({3, 4}));
  EXPECT_EQ(CENTER, dash({3, 4, 7, 4}));
  EXPECT_EQ(DASHED, dash({7, 4}));
}

using PenTest = DrawTest;

TEST_F(PenTest, LineSettingsReachEveryPageAndReadBackAsGiven) {
  setcolor(RED);
  const struct {
    int style;
    unsigned pattern;
    int thickness;
    DashStyle dash;
  } cases[] = {
      {SOLID_LINE, 0xFFFF, THICK_WIDTH, SOLID},
      {DOTTED_LINE, 0, NORM_WIDTH, DOTTED},
      {CENTER_LINE, 0, 2, CENTER},
      {DASHED_LINE, 0, 1, DASHED},
      {USERBIT_LINE, 0x12345, 1, user_dash_style(0x2345)},
      {USERBIT_LINE, 0, 1, dash({0, 16})},
  };
  for (const auto& c : cases) {
    setlinestyle(c.style, c.pattern, c.thickness);
    linesettingstype s{};
    getlinesettings(&s);
    EXPECT_EQ(s.linestyle, c.style);
    // The pattern reads back with its high bits, 0x12345, although the dashes come from 0x2345
    // alone.
    EXPECT_EQ(s.upattern, c.pattern);
    EXPECT_EQ(s.thickness, c.thickness);
    for (int page = 0; page < kPageCount; ++page) {
      EXPECT_EQ(page_dc(page).pen.dash, c.dash) << c.style << " page " << page;
      EXPECT_EQ(page_dc(page).pen.width, c.thickness);
      EXPECT_EQ(page_dc(page).pen.color, colour_to_pixel(RED));
    }
  }
}

TEST_F(PenTest, ColourChangesKeepTheLineStyle) {
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  setcolor(GREEN);
  for (int page = 0; page < kPageCount; ++page) {
    EXPECT_EQ(page_dc(page).pen.dash, DOTTED);
    EXPECT_EQ(page_dc(page).pen.color, colour_to_pixel(GREEN));
  }
}

// The stored settings and the pens may disagree: an unknown style is recorded with its thickness
// of 7, while the pens keep CENTER and NORM_WIDTH from the last valid call.
TEST_F(PenTest, UnknownLineStyleKeepsThePenButItsColourFollowsSetcolor) {
  setlinestyle(CENTER_LINE, 0, NORM_WIDTH);
  for (int style : {5, -1, 1000, INT32_MIN}) {
    setlinestyle(style, 0xF0F0, 7);
    linesettingstype s{};
    getlinesettings(&s);
    EXPECT_EQ(s.linestyle, style);
    EXPECT_EQ(s.thickness, 7);
    for (int page = 0; page < kPageCount; ++page) {
      EXPECT_EQ(page_dc(page).pen.dash, CENTER);
      EXPECT_EQ(page_dc(page).pen.width, NORM_WIDTH);
    }
  }
  setcolor(YELLOW);
  EXPECT_EQ(page_dc(0).pen.dash, CENTER);
  EXPECT_EQ(page_dc(0).pen.color, colour_to_pixel(YELLOW));
}

TEST_F(PenTest, UserPatternShowsAlongALine) {
  // Bit i of the pattern is pixel i of every sixteen, counted from where the pattern starts.
  setlinestyle(USERBIT_LINE, 0x0F0F, NORM_WIDTH);
  // The end point is painted too, so x 0 to 31 covers the sixteen-pixel pattern exactly twice.
  line(0, 10, 31, 10);
  for (int x = 0; x < 32; ++x) {
    const bool on = ((0x0F0F >> (x % 16)) & 1) != 0;
    EXPECT_EQ(page_rgb(0, x, 10), on ? 0xFFFFFFu : 0u) << x;
  }
}

TEST_F(PenTest, WriteModeBelongsToTheActivePageOnly) {
  setactivepage(2);
  setwritemode(XOR_PUT);
  EXPECT_EQ(page_dc(2).rop, raster::LineRop::kXor);
  for (int page : {0, 1, 3})
    EXPECT_EQ(page_dc(page).rop, raster::LineRop::kCopy);
  // Neither value is a known mode, so both calls must leave XOR in place.
  setwritemode(5);
  setwritemode(-1);
  EXPECT_EQ(page_dc(2).rop, raster::LineRop::kXor);
  graphdefaults();  // leaves the write mode alone
  EXPECT_EQ(page_dc(2).rop, raster::LineRop::kXor);
  // Needed because graphdefaults makes another page active; without it COPY_PUT would not reach
  // page 2.
  setactivepage(2);
  setwritemode(COPY_PUT);
  EXPECT_EQ(page_dc(2).rop, raster::LineRop::kCopy);
}

}  // namespace
}  // namespace rastelle::test
