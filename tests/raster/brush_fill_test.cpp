// fill_rect, brushes (solid, hatches, patterns), their tiling, and single pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "platform/raster/draw.h"
#include "platform/raster/span.h"
#include "support/raster_canvas.h"

namespace rastelle::raster {
namespace {

using testing::art;
using testing::Canvas;
using testing::kBlack;
using testing::kBlue;
using testing::kRed;
using testing::kWhite;

// The tile is painted once, at the surface origin, so the picture shows the phase of each hatch as
// well as its shape: row 0 and column 0 of the surface must be row 0 and column 0 of the tile.
TEST(Hatch, EachHatchPaintsItsEightByEightTile) {
  struct Case {
    Hatch hatch;
    // Eight rows of eight, joined by line breaks with none after the last row; the comparison is
    // on the whole string.
    const char* tile;
  } cases[] = {
      {Hatch::kHorizontal,
       "########\n........\n........\n........\n........\n........\n........\n........"},
      {Hatch::kVertical,
       "#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#......."},
      {Hatch::kForwardDiagonal,  // "\": falling to the right
       "#.......\n.#......\n..#.....\n...#....\n....#...\n.....#..\n......#.\n.......#"},
      {Hatch::kBackwardDiagonal,  // "/": rising to the right
       ".......#\n......#.\n.....#..\n....#...\n...#....\n..#.....\n.#......\n#......."},
      {Hatch::kCross,
       "########\n#.......\n#.......\n#.......\n#.......\n#.......\n#.......\n#......."},
      {Hatch::kDiagonalCross,
       "#......#\n.#....#.\n..#..#..\n...##...\n...##...\n..#..#..\n.#....#.\n#......#"},
  };
  for (const Case& c : cases) {
    Canvas canvas(8, 8, kRed);
    canvas.dc.background_color = kBlack;
    canvas.dc.text_color = kBlue;  // hatches ignore the text colour
    fill_rect(canvas.dc, {0, 0, 8, 8}, Brush::hatched(c.hatch, kWhite));
    EXPECT_EQ(art(canvas.surface), c.tile) << "hatch " << int(c.hatch);
  }
}

// A 1 bit in the bitmap takes the background colour and a 0 bit the text colour. Slash row 0 is
// 0x1F, 00011111, so the three leftmost pixels come out white, which is the complement 0xE0. Both
// tables are written out, so that the expected rows don't depend on the inversion under test.
TEST(Pattern, PredefinedFillPatternsPaintTheComplementInTheTextColour) {
  // Bitmap rows as handed to the brush, and the rows of pixels that must come out in the text
  // (fill) colour: the complement.
  struct Case {
    const char* name;
    std::array<std::uint8_t, 8> bitmap;
    std::array<std::uint8_t, 8> in_fill_colour;
  } cases[] = {
      {"slash",
       {0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F},
       {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70}},
      {"backslash",
       {0xF8, 0x7C, 0x3E, 0x1F, 0x8F, 0xC7, 0xE3, 0xF1},
       {0x07, 0x83, 0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E}},
      {"interleave",
       {0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC},
       {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33}},
      {"wide dot",
       {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF},
       {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00}},
      {"close dot",
       {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF},
       {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}},
      {"all ones: background only", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {}},
      {"all zeros: text colour only", {}, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    // Sixteen by sixteen holds four tiles, so repetition is checked in both directions. The blue
    // start is neither of the two expected colours: a pixel left unpainted fails whichever bit it
    // belongs to.
    Canvas canvas(16, 16, kBlue);
    canvas.dc.text_color = kWhite;
    canvas.dc.background_color = kBlack;
    fill_rect(canvas.dc, {0, 0, 16, 16}, Brush::patterned(c.bitmap));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Bit 7 is the leftmost pixel of a row, hence the 7 - x % 8. At (10, 9) this reads row 1
        // and shifts by 5; for slash, 0xC1 >> 5 is 6, whose lowest bit is 0, so black is expected.
        const bool fill = (c.in_fill_colour[y % 8] >> (7 - x % 8)) & 1;
        ASSERT_EQ(canvas.at(x, y), fill ? kWhite : kBlack) << c.name << " at " << x << "," << y;
      }
    }
  }
}

// Draws the slash bitmap as a picture, to show which way it leans. Each row has three
// text-coloured pixels, one place further left than in the row above, and they wrap at the tile
// edge: row 1 has two at the left and one at the right, which join up once tiles lie side by side.
TEST(Pattern, SlashFillLooksLikeThickRisingLines) {
  Canvas canvas(8, 8);
  canvas.dc.text_color = kWhite;
  canvas.dc.background_color = kBlack;
  fill_rect(canvas.dc, {0, 0, 8, 8},
            Brush::patterned({0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F}));
  EXPECT_EQ(art(canvas.surface),
            "###.....\n"
            "##.....#\n"
            "#.....##\n"
            ".....###\n"
            "....###.\n"
            "...###..\n"
            "..###...\n"
            ".###....");
}

// Hatches and patterns belong to the surface, not to the shape: fills of neighbouring
// rectangles, at any position and through any origin, give one continuous tiling.
TEST(BrushTiling, PiecesAndOriginsGiveTheSameTilingAsOneFill) {
  // The patterns take the text and background colours set below, while the hatches carry their own
  // line colour. The wide dots repeat every four rows, so a vertical shift of four would not show
  // in them; the slash pattern needs all eight rows and reveals it.
  const Brush brushes[] = {
      Brush::hatched(Hatch::kDiagonalCross, kWhite),
      Brush::hatched(Hatch::kBackwardDiagonal, kRed),
      Brush::patterned({0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF}),  // wide dots
      Brush::patterned({0x1F, 0x3E, 0x7C, 0xF8, 0xF1, 0xE3, 0xC7, 0x8F}),
  };
  for (const Brush& brush : brushes) {
    Canvas whole(29, 21);
    whole.dc.text_color = kRed;
    whole.dc.background_color = kBlue;
    fill_rect(whole.dc, {0, 0, 29, 21}, brush);

    // Two bars side by side and one below, split at odd places.
    Canvas pieces(29, 21);
    pieces.dc.text_color = kRed;
    pieces.dc.background_color = kBlue;
    // The cuts at x = 11 and y = 13 leave remainders 3 and 5 modulo 8, so a tile started at a
    // rectangle's own corner would be visibly out of step. The shared edges are painted once,
    // since right and bottom are excluded.
    fill_rect(pieces.dc, {0, 0, 11, 13}, brush);
    fill_rect(pieces.dc, {11, 0, 29, 13}, brush);
    fill_rect(pieces.dc, {0, 13, 29, 21}, brush);
    EXPECT_EQ(pieces.pixels(), whole.pixels());

    // A viewport origin moves the rectangle, not the pattern.
    Canvas shifted(29, 21);
    shifted.dc.text_color = kRed;
    shifted.dc.background_color = kBlue;
    shifted.dc.origin = {3, 5};
    // With the origin added, the rectangle becomes {0, 0, 29, 21}, the same area as the first
    // fill. A pattern anchored to the coordinates before the origin is added would be displaced by
    // 3 and 5 pixels.
    fill_rect(shifted.dc, {-3, -5, 26, 16}, brush);
    EXPECT_EQ(shifted.pixels(), whole.pixels());

    // And the tiling repeats every eight pixels of the surface.
    for (int y = 0; y + 8 < 21; ++y)
      for (int x = 0; x + 8 < 29; ++x) {
        // The loop bounds keep x + 8 at 28 or less and y + 8 at 20 or less, inside the surface.
        ASSERT_EQ(whole.at(x, y), whole.at(x + 8, y));
        ASSERT_EQ(whole.at(x, y), whole.at(x, y + 8));
      }
  }
}

TEST(BrushTiling, ForegroundFollowsSurfaceCoordinatesAlsoNegativeOnes) {
  // Pixels left of or above the surface (never painted, but asked for by shape code) follow
  // the same grid: x mod 8 taken as the non-negative remainder.
  const Brush slash = Brush::hatched(Hatch::kForwardDiagonal, kWhite);
  // Both coordinates reduce to 0, a point on the diagonal. Below, -1 reduces to 7: (7, 7) is on
  // the diagonal and (7, 0) is not. The % operator alone would give -1 there, as C++ keeps the
  // sign of the dividend.
  EXPECT_TRUE(brush_foreground_at(slash, -8, -8));
  EXPECT_TRUE(brush_foreground_at(slash, -1, -1));
  EXPECT_FALSE(brush_foreground_at(slash, -1, 0));
  // The lowest 64-bit value is a multiple of 8 and so reduces to 0. It also rules out a remainder
  // found by negating the coordinate, which would overflow.
  EXPECT_TRUE(brush_foreground_at(slash, INT64_MIN, INT64_MIN));
}

struct FillCase {
  const char* name;
  Rect rect;
  Point origin;
  bool clip;
  // Counts only when clip is true: the plain case leaves it empty and still paints.
  Rect clip_rect;
  const char* expected;
};

TEST(FillRect, ExcludesRightAndBottomAndHonoursOriginClipAndAbsurdCoordinates) {
  // Rectangles are half open: {1, 1, 4, 3} covers columns 1 to 3 and rows 1 to 2, and a reversed
  // one is empty, not swapped round. Edges plus origin can exceed 32 bits, so the sums need a
  // wider type. In the case that pulls back from far away, INT32_MIN + INT32_MAX is -1 and the
  // right edge becomes 1, leaving column 0 alone.
  const FillCase cases[] = {
      {"plain", {1, 1, 4, 3}, {}, false, {}, "......\n.###..\n.###..\n......"},
      {"empty width", {2, 1, 2, 3}, {}, false, {}, "......\n......\n......\n......"},
      {"reversed", {4, 3, 1, 1}, {}, false, {}, "......\n......\n......\n......"},
      {"past the edges", {-5, -5, 100, 2}, {}, false, {}, "######\n######\n......\n......"},
      {"origin", {0, 0, 2, 2}, {3, 1}, false, {}, "......\n...##.\n...##.\n......"},
      {"clip", {0, 0, 6, 4}, {}, true, {1, 1, 5, 3}, "......\n.####.\n.####.\n......"},
      {"clip outside the surface",
       {0, 0, 6, 4},
       {},
       true,
       {7, 0, 9, 4},
       "......\n......\n......\n......"},
      {"whole 32-bit range",
       {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
       {},
       false,
       {},
       "######\n######\n######\n######"},
      {"origin pushes past 32 bits",
       {INT32_MAX - 1, 0, INT32_MAX, 4},
       {INT32_MAX, 0},
       false,
       {},
       "......\n......\n......\n......"},
      {"origin pulls back from far away",
       {INT32_MIN, 0, INT32_MIN + 2, 1},
       {INT32_MAX, 0},
       false,
       {},
       "#.....\n......\n......\n......"},
      {"most negative origin: all of it left of the surface",
       {INT32_MIN, 0, INT32_MAX, 4},
       {INT32_MIN, 0},
       false,
       {},
       "......\n......\n......\n......"},
  };
  for (bool fast : {true, false}) {
    // Named so that it lives through all the fills of this pass; an unnamed temporary would be
    // gone at the end of its own statement.
    const testing::FastPathSetting path(fast);
    for (const FillCase& c : cases) {
      Canvas canvas(6, 4);
      canvas.dc.origin = c.origin;
      canvas.dc.has_clip = c.clip;
      canvas.dc.clip = c.clip_rect;
      fill_rect(canvas.dc, c.rect, Brush::solid(kWhite));
      EXPECT_EQ(art(canvas.surface), c.expected) << c.name << (fast ? " fast" : " general");
    }
  }
}

// The fill has to store the brush's pixel and disregard dc.rop, for solid and hatched brushes
// alike. The last fill puts white on white, where copying and XOR give opposite results.
TEST(FillRect, CopiesWhateverTheRasterOperation) {
  Canvas canvas(4, 1, kRed);
  canvas.dc.rop = LineRop::kXor;
  canvas.dc.background_color = kBlack;
  fill_rect(canvas.dc, {0, 0, 2, 1}, Brush::solid(kWhite));
  fill_rect(canvas.dc, {2, 0, 4, 1}, Brush::hatched(Hatch::kHorizontal, kWhite));
  EXPECT_EQ(art(canvas.surface), "####");  // row 0 of a horizontal hatch is all brush colour
  fill_rect(canvas.dc, {0, 0, 4, 1}, Brush::solid(kWhite));
  EXPECT_EQ(art(canvas.surface), "####");  // an XOR would have cleared it
}

TEST(FillRect, FastPathsPaintExactlyWhatTheGeneralPathPaints) {
  std::mt19937 rng(1234);
  // Yields -10 to limit + 9, so edges fall on both sides of the surface as well as on it.
  auto coord = [&](int limit) { return static_cast<int>(rng() % (limit + 20)) - 10; };
  const Brush brushes[] = {
      Brush::solid(0x12345678),
      Brush::hatched(Hatch::kDiagonalCross, kRed),
      Brush::hatched(Hatch::kHorizontal, kWhite),
      Brush::patterned({0x33, 0xCC, 0x33, 0xCC, 0x1F, 0x3E, 0x7C, 0xF8}),
  };
  for (int round = 0; round < 200; ++round) {
    const Brush& brush = brushes[round % 4];
    // Braced initialisers are evaluated left to right, so the fixed seed gives the same rectangles
    // on every run; arguments of a function call have no such order. Edges are not sorted, which
    // brings in empty and reversed rectangles too.
    const Rect r{coord(45), coord(23), coord(45), coord(23)};
    const Point origin{coord(6), coord(6)};
    std::vector<Pixel> results[2];
    for (int fast = 0; fast < 2; ++fast) {
      const testing::FastPathSetting path(fast == 1);
      Canvas canvas(45, 23);
      // Both runs of a round start from the same seed and thus the same noise. A pixel that only
      // one path paints, or only one leaves alone, then shows up in the comparison.
      testing::fill_random(canvas.surface, static_cast<std::uint32_t>(round));
      canvas.dc.origin = origin;
      canvas.dc.text_color = kBlue;
      canvas.dc.background_color = 0xFF00FF00;
      // Every third round is clipped while the brush changes every round, so within twelve rounds
      // each of the four brushes is used both with and without the clip.
      canvas.dc.has_clip = round % 3 == 0;
      canvas.dc.clip = {3, 2, 40, 20};
      fill_rect(canvas.dc, r, brush);
      results[fast] = canvas.pixels();
    }
    ASSERT_EQ(results[0], results[1]) << "round " << round;
  }
}

TEST(Pixels, SetAndGetAcrossTheSurfaceEdgesAndTheUnusedByte) {
  Canvas canvas(4, 3);
  // Written straight into the surface, past set_pixel. get_pixel has to mask the top byte, or
  // callers comparing colours would see 0xAB123456.
  canvas.at(1, 1) = 0xAB123456;  // a block transfer may leave the unused byte set
  EXPECT_EQ(get_pixel(canvas.dc, {1, 1}), 0x00123456u);

  // The pixel addressed is at + origin. Twice INT32_MIN is -2^32, which would wrap to 0 in 32 bits
  // and hit the corner pixel; that case must stay outside, so the sum has to be made in a wider
  // type.
  struct Case {
    Point at;
    Point origin;
    bool inside;
  } cases[] = {
      {{0, 0}, {}, true},
      {{3, 2}, {}, true},
      {{4, 0}, {}, false},
      {{0, 3}, {}, false},
      {{-1, 0}, {}, false},
      {{0, -1}, {}, false},
      {{INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX}, false},
      {{INT32_MIN, INT32_MIN}, {INT32_MIN, INT32_MIN}, false},
      {{INT32_MAX, 1}, {INT32_MIN + 1, 0}, true},  // INT32_MAX + INT32_MIN + 1 = 0
  };
  for (const Case& c : cases) {
    Canvas t(4, 3);
    t.dc.origin = c.origin;
    set_pixel(t.dc, c.at, 0x00C0FFEE);
    // Counted over the whole surface, so a write that lands anywhere else is noticed too.
    int painted = 0;
    for (Pixel p : t.pixels())
      painted += p == 0x00C0FFEE;
    EXPECT_EQ(painted, c.inside ? 1 : 0) << c.at.x << "," << c.at.y;
    EXPECT_EQ(get_pixel(t.dc, c.at), c.inside ? 0x00C0FFEEu : kInvalidColor);
  }
}

// The clip {1, 1, 3, 3} admits columns and rows 1 and 2. Reading is limited in the same way: (0,
// 0) lies on the surface, yet get_pixel answers kInvalidColor.
TEST(Pixels, ClipLimitsBothSetAndGet) {
  Canvas canvas(5, 5, kRed);
  canvas.dc.has_clip = true;
  canvas.dc.clip = {1, 1, 3, 3};
  set_pixel(canvas.dc, {3, 1}, kWhite);  // right edge of the clip is outside
  set_pixel(canvas.dc, {2, 2}, kWhite);
  // Read from the surface itself, because get_pixel would report kInvalidColor here whether or not
  // the pixel had been painted.
  EXPECT_EQ(canvas.at(3, 1), kRed);
  EXPECT_EQ(canvas.at(2, 2), kWhite);
  EXPECT_EQ(get_pixel(canvas.dc, {0, 0}), kInvalidColor);
  EXPECT_EQ(get_pixel(canvas.dc, {1, 1}), kRed);
}

// A default context has no surface. Each call has to notice that before touching pixels; the two
// that return something report kInvalidColor and false.
TEST(DeviceContext, WithoutSurfaceDrawsNothing) {
  DeviceContext dc;
  fill_rect(dc, {0, 0, 10, 10}, Brush::solid(kWhite));
  set_pixel(dc, {0, 0}, kWhite);
  EXPECT_EQ(get_pixel(dc, {0, 0}), kInvalidColor);
  EXPECT_FALSE(flood_fill(dc, {0, 0}, kWhite));
}

}  // namespace
}  // namespace rastelle::raster
