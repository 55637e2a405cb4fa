// The BGI font and alignment tables and the font requests they make.
#include "text/bgi_fonts.h"

#include <graphics.h>
#include <gtest/gtest.h>

#include <climits>

#include "text/font.h"
#include "text/text_render.h"

namespace rastelle::text {
namespace {

// Checks how a BGI text style becomes a FontRequest and how a justification becomes alignment
// flags. style() builds the inputs, with user factors that default to 1/1, and the tests hand them
// to the table functions and compare the requests that come back. Two tests go one step further
// and pass the request to Font::create, so the table's heights and the clamped extremes are also
// checked on a real font. The tests share no state and can run in any order.
BgiTextStyle style(int font, int direction, int size, int mx = 1, int dx = 1, int my = 1,
                   int dy = 1) {
  return BgiTextStyle{font, direction, size, mx, dx, my, dy};
}

// Size 0 takes a base cell and scales each side by its own factor, dropping the fraction. Font 1
// has a 31 by 22 base, so 3/2 gives 46 (from 46.5) by 33. Font 0 has a base of 0 there, so the
// same factors leave 0 by 0.
TEST(BgiFonts, WorkedExamplesMakeTheseRequests) {
  const struct {
    BgiTextStyle style;
    int height, width, escapement, orientation, weight, pitch_and_family;
    const char* face;
  } cases[] = {
      {style(3, 0, 2), 21, 12, 0, 0, 400, 2, "MS Sans Serif"},
      {style(0, 0, 1), 8, 8, 0, 0, 700, 1, "Console"},
      {style(1, 1, 4), 31, 22, 900, 900, 400, 18, "Times New Roman"},
      {style(1, 0, 0, 3, 2, 3, 2), 46, 33, 0, 0, 400, 18, "Times New Roman"},
      {style(0, 0, 0, 3, 2, 3, 2), 0, 0, 0, 0, 700, 1, "Console"},
      {style(2, 0, 10), 36, 24, 0, 0, 400, 50, "Small Fonts"},
      {style(4, 0, 1), 19, 13, 0, 0, 400, 34, "Arial"},
      {style(5, 0, 3), 24, 14, 0, 0, 400, 66, "Script"},
      {style(7, 0, 5), 41, 29, 0, 0, 400, 66, "Script"},
      {style(10, 0, 10), 128, 76, 0, 0, 700, 2, "Courier New Bold"},
  };
  for (const auto& c : cases) {
    const FontRequest r = bgi_font_request(c.style);
    SCOPED_TRACE(testing::Message() << "font " << c.style.font << " size " << c.style.char_size);
    EXPECT_EQ(r.height, c.height);
    EXPECT_EQ(r.width, c.width);
    // Direction 1 must turn both the line and its characters, so both angles are 900, one quarter
    // turn.
    EXPECT_EQ(r.escapement, c.escapement);
    EXPECT_EQ(r.orientation, c.orientation);
    EXPECT_EQ(r.weight, c.weight);
    EXPECT_EQ(r.pitch_and_family, c.pitch_and_family);
    EXPECT_EQ(r.face_name, c.face);
    EXPECT_EQ(r.charset, 1);
    EXPECT_EQ(r.italic + r.underline + r.strike_out + r.quality, 0);
  }
}

TEST(BgiFonts, EveryTableSizeGivesACellOfThatHeight) {
  for (int font = 0; font < kBgiFontCount; ++font) {
    // Size 0 is left out because font 0 then asks for height 0, which Font::create replaces with a
    // default, so the two heights would differ.
    for (int size = 1; size < kBgiSizeCount; ++size) {
      const FontRequest r = bgi_font_request(style(font, 0, size));
      const auto made = Font::create(r);
      EXPECT_EQ(made->height(), r.height) << "font " << font << " size " << size;
      EXPECT_EQ(measure_text(TextLook{made, kAlignLeft}, "Xg").cy, r.height);
    }
  }
}

TEST(BgiFonts, OutOfRangeValuesUseTheNearestTableEntry) {
  EXPECT_EQ(bgi_font_request(style(11, 0, 2)), bgi_font_request(style(10, 0, 2)));
  EXPECT_EQ(bgi_font_request(style(INT_MAX, 0, 2)), bgi_font_request(style(10, 0, 2)));
  EXPECT_EQ(bgi_font_request(style(-1, 0, 2)), bgi_font_request(style(0, 0, 2)));
  EXPECT_EQ(bgi_font_request(style(1, 0, 11)), bgi_font_request(style(1, 0, 10)));
  // A negative size is the nearest valid size, 0: the user size.
  EXPECT_EQ(bgi_font_request(style(1, 0, -5, 3, 2, 3, 2)),
            bgi_font_request(style(1, 0, 0, 3, 2, 3, 2)));

  // A divisor of 0 counts as a factor of 1; the other factor still applies.
  const FontRequest zero = bgi_font_request(style(1, 0, 0, 5, 0, 3, 2));
  // 5/0 counts as 1 and leaves the base width 22, while 3/2 still takes the height from 31 to 46.
  EXPECT_EQ(zero.width, 22);
  EXPECT_EQ(zero.height, 46);
  const FontRequest both = bgi_font_request(style(1, 0, 0, 0, 0, 7, 0));
  EXPECT_EQ(both.width, 22);
  EXPECT_EQ(both.height, 31);

  // Factors beyond the int range are held at its ends; negative factors make negative sizes.
  const FontRequest huge = bgi_font_request(style(1, 0, 0, INT_MAX, 1, INT_MIN, 1));
  EXPECT_EQ(huge.width, INT_MAX);
  EXPECT_EQ(huge.height, INT_MIN);
  // The request may carry INT_MIN and INT_MAX; it is Font::create that brings them down to a size
  // it can draw.
  const auto bounded = Font::create(huge);
  EXPECT_LE(bounded->height(), kMaxFontPixels + kMaxFontPixels / 4);

  // Any direction gives an escapement within one turn, without overflow.
  for (int direction : {2, 3, 4, -1, INT_MAX, INT_MIN}) {
    // Multiplying INT_MAX by 900 directly would overflow, so the direction has to be reduced
    // first. The sign is left open: a negative direction may give a negative angle.
    const FontRequest r = bgi_font_request(style(0, direction, 1));
    EXPECT_GT(r.escapement, -3600) << direction;
    EXPECT_LT(r.escapement, 3600) << direction;
    EXPECT_EQ(r.escapement % 900, 0) << direction;
  }
  EXPECT_EQ(bgi_font_request(style(0, 2, 1)).escapement, 1800);
  EXPECT_EQ(bgi_font_face(99).font_name, bgi_font_face(10).font_name);
  // Both indexes are clamped separately: font -3 becomes 0 and size 99 becomes 10, whose cell is
  // 80 high.
  EXPECT_EQ(bgi_font_metrics(-3, 99).height, 80);
}

// Direction 0 keeps the sides as named. Other directions swap left with right and top with bottom,
// while centred text keeps the same flags. Out-of-range values are clamped before that choice, so
// INT_MIN and INT_MAX act as LEFT_TEXT and TOP_TEXT.
TEST(BgiFonts, JustificationMapsToAlignmentFlags) {
  const struct {
    int direction, horiz, vert;
    std::uint32_t flags;
  } cases[] = {
      {0, LEFT_TEXT, TOP_TEXT, kAlignLeft | kAlignTop},
      {0, RIGHT_TEXT, BOTTOM_TEXT, kAlignRight | kAlignBottom},
      {0, CENTER_TEXT, CENTER_TEXT, kAlignCenter | kAlignBaseline},
      {1, LEFT_TEXT, TOP_TEXT, kAlignRight | kAlignBottom},
      {1, CENTER_TEXT, CENTER_TEXT, kAlignCenter | kAlignBaseline},
      {1, RIGHT_TEXT, BOTTOM_TEXT, kAlignLeft | kAlignTop},
      {2, LEFT_TEXT, TOP_TEXT, kAlignRight | kAlignBottom},  // any other direction: as 1
      {0, 3, -1, kAlignRight | kAlignBottom},                // nearest: RIGHT_TEXT, BOTTOM_TEXT
      {0, INT_MIN, INT_MAX, kAlignLeft | kAlignTop},
  };
  for (const auto& c : cases)
    EXPECT_EQ(bgi_text_alignment(c.direction, c.horiz, c.vert), c.flags)
        << c.direction << " " << c.horiz << " " << c.vert;
}

}  // namespace
}  // namespace rastelle::text
