// Block transfers: bit_blt, read_pixels and stretch_blt.
#include "platform/raster/blit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/raster/pixel_rows.h"
#include "platform/raster/row_stretch.h"
#include "support/raster_canvas.h"

namespace rastelle::raster {
namespace {

using testing::art;
using testing::Canvas;
using testing::kBlack;
using testing::kRed;
using testing::kWhite;
using testing::paint;

// kAlphaOver stands last because FastPathsGiveTheGeneralResult indexes with round % 5 and so draws
// from the five operations before it. An operation inserted ahead of it shifts that choice.
constexpr BlitOp kAllOps[] = {BlitOp::kCopy, BlitOp::kXor,       BlitOp::kOr,
                              BlitOp::kAnd,  BlitOp::kNotSource, BlitOp::kAlphaOver};

TEST(BitBlt, EachOperationCombinesTheColourBytesAndOnlyCopyCarriesTheTag) {
  // A copy takes the source's tag byte along; a combined pixel has tag 0.
  constexpr Pixel kDst = 0xA5C30F5A;
  // The two values make each result tell the operations apart. In the second-highest byte C3 and
  // 99 give 5A by xor, DB by or and 81 by and, while the inverted source gives 66. The tags A5 and
  // 3C would xor to 99, so an expected top byte of 00 shows that they are cleared, not combined.
  constexpr Pixel kSrc = 0x3C99F00F;
  struct Case {
    BlitOp op;
    Pixel expected;
  } cases[] = {
      {BlitOp::kCopy, 0x3C99F00F}, {BlitOp::kXor, 0x005AFF55},       {BlitOp::kOr, 0x00DBFF5F},
      {BlitOp::kAnd, 0x0081000A},  {BlitOp::kNotSource, 0x00660FF0},
  };
  // Both paths are held against the same table, so an error that they share is caught as well,
  // which comparing one with the other would miss.
  for (bool fast : {true, false}) {
    const testing::FastPathSetting path(fast);
    for (const Case& c : cases) {
      // Wide enough that the vector loops run, with a tail.
      Canvas canvas(40, 2, kDst);
      // The 37 pixels placed at (1, 1) cover columns 1 to 37 of row 1. Row 0, column 0 and columns
      // 38 and 39 stay free to show a write before the start or past the tail.
      Canvas source(37, 1, kSrc);
      bit_blt(canvas.dc, {1, 1}, source.surface.view(), c.op);
      for (int x = 0; x < 40; ++x) {
        ASSERT_EQ(canvas.at(x, 0), kDst);
        const bool inside = x >= 1 && x < 38;
        ASSERT_EQ(canvas.at(x, 1), inside ? c.expected : kDst)
            << "op " << int(c.op) << " x " << x << (fast ? " fast" : " general");
      }
    }
  }
}

// The device position is `at` plus the origin, and the sum must not wrap at 32 bits. In "past 32
// bits" a wrapped sum would be -2 and put the source's last pixel at (0, 0); in "far left" it
// would be 0 and draw the whole source. "back from far away" has a sum of -1, which does fit, so
// the source shows from its column 1.
TEST(BitBlt, ClipsToSurfaceAndClipAndAppliesTheOrigin) {
  struct Case {
    const char* name;
    Point at;
    Point origin;
    bool clip;
    // The clip is in device coordinates, with right and bottom exclusive, and the origin does not
    // move it: in "clip and origin" the image lands at (0, 0) and {0, 0, 2, 2} keeps its first 2 x
    // 2 pixels. {1, 1, 6, 2} leaves row 1 alone.
    Rect clip_rect;
    const char* expected;
  } cases[] = {
      {"inside", {1, 0}, {}, false, {}, ".rgb..\n.gb#..\n.b#r..\n......"},
      {"over the top left", {-1, -1}, {}, false, {}, "b#....\n#r....\n......\n......"},
      {"over the bottom right", {4, 2}, {}, false, {}, "......\n......\n....rg\n....gb"},
      {"origin", {0, 0}, {3, 1}, false, {}, "......\n...rgb\n...gb#\n...b#r"},
      {"clip", {0, 0}, {}, true, {1, 1, 6, 2}, "......\n.b#...\n......\n......"},
      {"clip and origin", {-1, -1}, {1, 1}, true, {0, 0, 2, 2}, "rg....\ngb....\n......\n......"},
      {"right of the surface", {6, 0}, {}, false, {}, "......\n......\n......\n......"},
      {"past 32 bits",
       {INT32_MAX, INT32_MAX},
       {INT32_MAX, INT32_MAX},
       false,
       {},
       "......\n......\n......\n......"},
      {"far left", {INT32_MIN, 0}, {INT32_MIN, 0}, false, {}, "......\n......\n......\n......"},
      {"back from far away",
       {INT32_MIN, 0},
       {INT32_MAX, 0},
       false,
       {},
       "gb....\nb#....\n#r....\n......"},  // device x = -1
  };
  Canvas source(3, 3);
  paint(source.surface, "rgb\ngb#\nb#r");
  for (bool fast : {true, false}) {
    const testing::FastPathSetting path(fast);
    for (const auto& c : cases) {
      Canvas canvas(6, 4);
      canvas.dc.origin = c.origin;
      canvas.dc.has_clip = c.clip;
      canvas.dc.clip = c.clip_rect;
      bit_blt(canvas.dc, c.at, source.surface.view(), BlitOp::kCopy);
      EXPECT_EQ(art(canvas.surface), c.expected) << c.name << (fast ? " fast" : " general");
    }
  }
}

TEST(BitBlt, EmptyOrMissingSourceDrawsNothing) {
  Canvas canvas(4, 4, kRed);
  const Pixel pixel = kWhite;
  // A white pixel on a red page makes a single stray write visible. The last three views have a
  // valid pointer, so it is their zero or negative size alone that must stop the transfer.
  const PixelView sources[] = {
      PixelView{},
      PixelView{&pixel, 0, 1, 1},
      PixelView{&pixel, 1, 0, 1},
      PixelView{&pixel, -3, 1, 1},
  };
  for (const PixelView& v : sources)
    bit_blt(canvas.dc, {0, 0}, v, BlitOp::kCopy);
  EXPECT_EQ(canvas.pixels(), std::vector<Pixel>(16, kRed));
}

// A transfer within one surface reads the whole source before it writes: compare with the same
// transfer from a copy of the source, for every direction of overlap and every operation.
TEST(BitBlt, OverlappingSourceActsAsIfCopiedFirst) {
  // The source is 9 x 7 pixels and the shifts reach at most 4 across and 3 down, so source and
  // target overlap in each round. The shift (-4, -3) also puts the target at (-1, -1), which adds
  // clipping at the top left.
  const Rect source_rect{3, 2, 12, 9};
  for (bool fast : {true, false}) {
    const testing::FastPathSetting path(fast);
    for (BlitOp op : kAllOps) {
      for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
          Canvas canvas(16, 12);
          // A negative sum wraps to a large unsigned seed, which is well defined. As dy has only 7
          // values, the factor 31 gives each shift a page of its own, and the same page comes back
          // for each operation and path.
          testing::fill_random(canvas.surface, static_cast<std::uint32_t>(dx * 31 + dy));
          Canvas expected(16, 12);
          std::copy(canvas.surface.data(), canvas.surface.data() + 16 * 12,
                    expected.surface.data());
          Canvas copy(9, 7);
          // This view points into the canvas itself, so its pixels change as soon as the canvas is
          // drawn on. The rows must therefore be copied out before the transfer from `part` below.
          const PixelView part = canvas.surface.view(source_rect);
          for (int y = 0; y < 7; ++y)
            std::copy(part.row(y), part.row(y) + 9, copy.surface.row(y));
          const Point to{source_rect.left + dx, source_rect.top + dy};
          bit_blt(expected.dc, to, copy.surface.view(), op);
          bit_blt(canvas.dc, to, part, op);
          ASSERT_EQ(canvas.pixels(), expected.pixels())
              << "op " << int(op) << " shift " << dx << "," << dy << (fast ? " fast" : "");
        }
      }
    }
  }
}

// Random sizes, positions and clips, drawn from a fixed seed so that a failing round number can be
// repeated. Only agreement between the two paths is tested here; the right values come from the
// tables of the other tests.
TEST(BitBlt, FastPathsGiveTheGeneralResult) {
  std::mt19937 rng(77);
  for (int round = 0; round < 300; ++round) {
    const BlitOp op = kAllOps[round % 5];
    const int w = 1 + static_cast<int>(rng() % 70), h = 1 + static_cast<int>(rng() % 9);
    // The remainder is taken while the number is still unsigned; after the cast it could be
    // negative. Positions run from -20 to 69 and from -10 to 19 on a 64 x 20 page, so images may
    // hang over an edge or miss the page.
    const Point at{static_cast<int>(rng() % 90) - 20, static_cast<int>(rng() % 30) - 10};
    const bool clip = rng() % 2;
    Canvas source(w, h);
    testing::fill_random(source.surface, rng());
    // Drawn once, ahead of the two runs, so that both start from the same page. Drawing it inside
    // the loop would give them different destinations, and the combining operations would then
    // differ for that reason alone.
    const std::uint32_t page_seed = rng();
    std::vector<Pixel> results[2];
    for (int fast = 0; fast < 2; ++fast) {
      const testing::FastPathSetting path(fast == 1);
      Canvas canvas(64, 20);
      testing::fill_random(canvas.surface, page_seed);
      canvas.dc.has_clip = clip;
      canvas.dc.clip = {5, 3, 50, 17};
      canvas.dc.origin = {2, 1};
      bit_blt(canvas.dc, at, source.surface.view(), op);
      results[fast] = canvas.pixels();
    }
    ASSERT_EQ(results[0], results[1]) << "round " << round;
  }
}

TEST(BitBlt, XorTwiceRestoresAndMaskThenSpriteLeavesTheSurround) {
  // The sprite technique: AND a mask that is white where the page stays and black under the
  // shape, then XOR a sprite that is black outside the shape.
  Canvas page(4, 1);
  paint(page.surface, "rgbr");
  Canvas mask(4, 1);
  paint(mask.surface, "#..#");
  Canvas sprite(4, 1);
  paint(sprite.surface, ".#g.");
  // The order matters: the mask first turns r g b r into r, black, black, r, and xor with black
  // then leaves the sprite's own colours, white and g, in the hole. With the xor first, the mask
  // would blacken the shape just drawn.
  bit_blt(page.dc, {0, 0}, mask.surface.view(), BlitOp::kAnd);
  bit_blt(page.dc, {0, 0}, sprite.surface.view(), BlitOp::kXor);
  EXPECT_EQ(art(page.surface), "r#gr");

  // Twice XOR gives the colours back; the pixels it touched have lost their tags.
  Canvas random(33, 7);
  testing::fill_random(random.surface, 5);
  std::vector<Pixel> before = random.pixels();
  Canvas block(20, 5);
  testing::fill_random(block.surface, 6);
  // The 20 x 5 block at (17, 3) hangs over the right and bottom edges of the 33 x 7 page, so 16 x
  // 4 pixels are touched. The loop below clears the tags of just those, and the final comparison
  // also covers the tags elsewhere.
  bit_blt(random.dc, {17, 3}, block.surface.view(), BlitOp::kXor);
  EXPECT_NE(random.pixels(), before);
  bit_blt(random.dc, {17, 3}, block.surface.view(), BlitOp::kXor);
  for (int y = 3; y < 7; ++y)
    for (int x = 17; x < 33; ++x)
      before[static_cast<std::size_t>(y * 33 + x)] &= kColourMask;
  EXPECT_EQ(random.pixels(), before);
}

TEST(ReadPixels, CopiesTheSurfacePartAndLeavesTheRestOfTheBuffer) {
  // The pixels put on the canvas below all have FF as their top byte, so this value cannot be
  // mistaken for a copied one.
  constexpr Pixel kUntouched = 0xDEADBEEF;
  struct Case {
    const char* name;
    Point at;
    Point origin;
    int width, height;
  } cases[] = {
      {"inside", {1, 1}, {}, 3, 2},
      {"over the top left", {-2, -1}, {}, 4, 3},
      {"over the bottom right", {3, 2}, {}, 4, 4},
      {"origin", {-1, 0}, {2, 1}, 4, 3},
      {"beyond every edge", {-3, -3}, {}, 11, 10},
      {"right of the surface", {5, 0}, {}, 2, 2},
      {"past 32 bits", {INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX}, 4, 4},
      {"far left", {INT32_MIN, INT32_MIN}, {INT32_MIN, INT32_MIN}, 4, 4},
      {"width to the end of the range", {INT32_MAX - 1, 0}, {INT32_MIN + 1, 0}, INT32_MAX, 1},
      {"empty", {0, 0}, {}, 0, 3},
      {"negative size", {0, 0}, {}, -2, 3},
  };
  Canvas canvas(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      canvas.at(x, y) = 0xFF000000u | static_cast<Pixel>(y * 16 + x);  // unused byte set
  canvas.dc.has_clip = true;                                           // reading ignores the clip
  canvas.dc.clip = {2, 2, 3, 3};
  for (const Case& c : cases) {
    canvas.dc.origin = c.origin;
    const int stride = 12;  // wider than any buffered row
    // At least one row is kept even for a zero or negative size, so that there is a buffer in
    // which a wrong write would show.
    const int rows = std::max(c.height, 1);
    const int cols = std::min(std::max(c.width, 1), 12);
    std::vector<Pixel> out(static_cast<std::size_t>(stride * rows), kUntouched);
    // The width is cut to the 12 pixels that a buffer row holds. In "width to the end of the
    // range" the device column starts at -1, so buffer columns 1 to 5 receive the surface's
    // columns 0 to 4 and column 0 stays untouched.
    read_pixels(canvas.dc, c.at, std::min(c.width, 12), c.height, out.data(), stride);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < stride; ++x) {
        // The sums need 64 bits: INT32_MIN twice is -2^32, which cut to 32 bits would be 0 and
        // look like a pixel on the surface.
        const std::int64_t sx = std::int64_t{c.at.x} + c.origin.x + x;
        const std::int64_t sy = std::int64_t{c.at.y} + c.origin.y + y;
        const bool copied =
            x < cols && c.width > 0 && c.height > 0 && sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
        const Pixel expected =
            copied ? canvas.at(static_cast<int>(sx), static_cast<int>(sy)) : kUntouched;
        ASSERT_EQ(out[static_cast<std::size_t>(y * stride + x)], expected)
            << c.name << " at " << x << "," << y;
      }
    }
  }
  // A width reaching to the end of the 32-bit range writes only what the surface has.
  canvas.dc.origin = {};
  Pixel row[5] = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
  // From column 2 the 5-pixel-wide surface has three pixels left, so row[0] to row[2] are written
  // and row[3] is not, though the width asked for far exceeds the buffer. A single row needs no
  // step to a next one, hence the stride of 0.
  read_pixels(canvas.dc, {2, 3}, INT32_MAX, 1, row, 0);
  EXPECT_EQ(row[0], canvas.at(2, 3));
  EXPECT_EQ(row[2], canvas.at(4, 3));
  EXPECT_EQ(row[3], kUntouched);
}

// A target pixel takes the source pixel under its centre: index i of n, from m source pixels,
// reads (2i + 1) * m / (2n), rounded down. Halving 4 to 2 reads columns 1 and 3; 3 to 2 reads 0
// and 2; 3 to 4 reads 0, 1, 1, 2, which gives "rggb".
TEST(StretchBlt, ScalesMirrorsAndSamplesTheNearestPixel) {
  struct Case {
    const char* name;
    const char* source;
    // Swapped edges mirror the image but cover the same pixels: {4, 0, 0, 4} fills columns 0 to 3
    // just as {0, 0, 4, 4} does. Equal edges draw nothing.
    Rect rect;
    const char* expected;
  } cases[] = {
      {"twice as large", "rg\nb#", {0, 0, 4, 4}, "rrgg\nrrgg\nbb##\nbb##"},
      {"mirrored left to right", "rg\nb#", {4, 0, 0, 4}, "ggrr\nggrr\n##bb\n##bb"},
      {"mirrored top to bottom", "rg\nb#", {0, 4, 4, 0}, "bb##\nbb##\nrrgg\nrrgg"},
      {"mirrored both ways", "rg\nb#", {4, 4, 0, 0}, "##bb\n##bb\nggrr\nggrr"},
      {"same size", "rg\nb#", {1, 1, 3, 3}, "....\n.rg.\n.b#.\n...."},
      {"halved: centres of the pairs",
       "rgbr\ngbrg\nbrgb\nrgbr",
       {0, 0, 2, 2},
       "bg..\ngr..\n....\n...."},
      {"three to two", "rgb\ngb#\nb#r", {0, 0, 2, 2}, "rb..\nbr..\n....\n...."},
      {"one pixel everywhere", "g", {0, 0, 4, 4}, "gggg\ngggg\ngggg\ngggg"},
      {"stretched rows", "rgb", {0, 1, 4, 3}, "....\nrggb\nrggb\n...."},
      {"zero width", "rg\nb#", {2, 0, 2, 4}, "....\n....\n....\n...."},
      {"zero height", "rg\nb#", {0, 3, 4, 3}, "....\n....\n....\n...."},
      {"partly outside", "rg\nb#", {-2, -2, 2, 2}, "##..\n##..\n....\n...."},
      // A target of 2^32 - 1 pixels: device (0, 0) lies just past its middle.
      {"whole 32-bit range",
       "rg\nb#",
       {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
       "####\n####\n####\n####"},
  };
  for (const auto& c : cases) {
    std::string text = c.source;
    // The size is read off the drawing: the width runs to the first line break, or over the whole
    // text if there is none, and the height is one more than the number of breaks. "rgb" is thus 3
    // x 1.
    const int w =
        static_cast<int>(text.find('\n') == std::string::npos ? text.size() : text.find('\n'));
    const int h = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    Canvas source(w, h);
    paint(source.surface, text);
    Canvas canvas(4, 4);
    stretch_blt(canvas.dc, c.rect, source.surface.view(), BlitOp::kCopy);
    EXPECT_EQ(art(canvas.surface), c.expected) << c.name;
  }
}

TEST(StretchBlt, ClipAndOriginCutTheSameImage) {
  Canvas source(5, 3);
  testing::fill_random(source.surface, 9);
  // The whole image on a large page...
  Canvas whole(40, 30);
  stretch_blt(whole.dc, {3, 2, 33, 26}, source.surface.view(), BlitOp::kCopy);
  // ...and through an origin and a clip on a small one: the clipped part must be identical.
  Canvas part(40, 30);
  part.dc.origin = {10, 5};
  part.dc.has_clip = true;
  part.dc.clip = {12, 9, 27, 21};
  // With the origin (10, 5) this is the device rectangle {3, 2, 33, 26} of the whole image.
  // Sampling must count from the rectangle's edge, not the clip's: device column 12 is index 9 of
  // 30 and reads source column 1, where counting from the clip would read column 0.
  stretch_blt(part.dc, {-7, -3, 23, 21}, source.surface.view(), BlitOp::kCopy);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = part.dc.clip.contains(x, y);
      ASSERT_EQ(part.at(x, y), inside ? whole.at(x, y) : kBlack) << x << "," << y;
    }
}

TEST(StretchBlt, SameSizeMatchesBitBltForEveryOperation) {
  Canvas source(13, 6);
  testing::fill_random(source.surface, 21);
  for (BlitOp op : kAllOps) {
    Canvas a(20, 10), b(20, 10);
    testing::fill_random(a.surface, 22);
    // Both pages get the same seed, since the combining operations read what is already there.
    testing::fill_random(b.surface, 22);
    a.dc.origin = b.dc.origin = {-2, 1};
    bit_blt(a.dc, {4, 2}, source.surface.view(), op);
    stretch_blt(b.dc, {4, 2, 17, 8}, source.surface.view(), op);
    EXPECT_EQ(a.pixels(), b.pixels()) << "op " << int(op);
  }
}

TEST(StretchBlt, OverlappingSourceActsAsIfCopiedFirst) {
  Canvas canvas(20, 16);
  testing::fill_random(canvas.surface, 31);
  Canvas expected(20, 16);
  std::copy(canvas.surface.data(), canvas.surface.data() + 20 * 16, expected.surface.data());
  const Rect source_rect{2, 2, 9, 7};
  Canvas copy(7, 5);
  const PixelView part = canvas.surface.view(source_rect);
  for (int y = 0; y < 5; ++y)
    std::copy(part.row(y), part.row(y) + 7, copy.surface.row(y));
  // The target is mirrored, 14 x 14 pixels over columns 4 to 17 and rows 1 to 14, and so covers
  // part of the source at columns 2 to 8 and rows 2 to 6. Xor reads the destination too, so a
  // source pixel read after it was overwritten would change the result.
  stretch_blt(expected.dc, {18, 1, 4, 15}, copy.surface.view(), BlitOp::kXor);
  stretch_blt(canvas.dc, {18, 1, 4, 15}, part, BlitOp::kXor);
  EXPECT_EQ(canvas.pixels(), expected.pixels());
}

TEST(BitBlt, AlphaOverTakesTheSourcesFourthByteAsItsOpacity) {
  constexpr Pixel kDst = 0x7A204060;
  struct Case {
    const char* name;
    // The source colour is not multiplied by its opacity beforehand: 0x00FFFFFF leaves the page as
    // it was. For "half" the opacity is 128, and the second-highest byte is (255 * 128 + 32 * 127
    // + 127) / 255 = 144, or 0x90. The tag becomes 0 unless the source is fully transparent.
    Pixel src, expected;
  } cases[] = {
      {"opaque: the colour, tag 0", 0xFF123456, 0x00123456},
      {"transparent: the destination, its tag too", 0x00FFFFFF, kDst},
      // Each byte (s * a + d * (255 - a) + 127) / 255.
      {"half", 0x80FF0080, 0x00902070},
      {"one level", 0x01FFFFFF, 0x00214161},
      {"all but one", 0xFE000000, 0x00000000},
  };
  for (bool fast : {true, false}) {
    const testing::FastPathSetting path(fast);
    for (const Case& c : cases) {
      Canvas canvas(19, 1, kDst);
      // The 17 pixels cover columns 1 to 17. Columns 0 and 18 must keep the page's pixel with its
      // tag, and column 9 stands for the covered ones.
      Canvas source(17, 1, c.src);
      bit_blt(canvas.dc, {1, 0}, source.surface.view(), BlitOp::kAlphaOver);
      EXPECT_EQ(canvas.at(0, 0), kDst) << c.name;
      EXPECT_EQ(canvas.at(9, 0), c.expected) << c.name << (fast ? " fast" : " general");
      EXPECT_EQ(canvas.at(18, 0), kDst) << c.name;
    }
  }
}

// The same stretch fed row by row, in a shuffled order and with only the rows it wants, draws
// what stretch_blt draws; wants() names exactly the rows that some visible row samples.
TEST(RowStretch, RowsInAnyOrderDrawWhatStretchBltDraws) {
  // The cases enlarge, shrink, mirror both ways and reach far beyond the page. {5, 5, 6, 6} is a
  // single pixel that samples only row 24 of the 48, and the 200-row source has at most 9 rows to
  // give, so most rows there are unwanted.
  struct Case {
    int source_w, source_h;
    Rect rect;
  } cases[] = {
      {7, 5, {3, 2, 33, 26}},     {40, 31, {-3, -5, 11, 9}}, {9, 13, {30, 20, 2, 1}},
      {3, 2, {-50, -40, 70, 60}}, {64, 48, {5, 5, 6, 6}},    {5, 200, {0, 0, 17, 9}},
  };
  for (const Case& c : cases) {
    Canvas source(c.source_w, c.source_h);
    testing::fill_random(source.surface, 41);
    Canvas expected(36, 28), fed(36, 28);
    expected.dc.origin = fed.dc.origin = {2, 1};
    expected.dc.has_clip = fed.dc.has_clip = true;
    expected.dc.clip = fed.dc.clip = {1, 2, 33, 27};
    stretch_blt(expected.dc, c.rect, source.surface.view(), BlitOp::kXor);
    // The target holds a top-left corner, a size and two mirror flags in place of swapped edges:
    // {30, 20, 2, 1} becomes left 2, top 1, 28 x 19, mirrored both ways.
    const StretchTarget target{
        std::min(c.rect.left, c.rect.right),  std::min(c.rect.top, c.rect.bottom),
        std::abs(c.rect.right - c.rect.left), std::abs(c.rect.bottom - c.rect.top),
        c.rect.right < c.rect.left,           c.rect.bottom < c.rect.top};
    // Xor also shows a row that is drawn twice, because the second drawing would cancel the first;
    // a copy would hide it.
    RowStretch stretch(fed.dc, target, c.source_w, c.source_h, BlitOp::kXor);
    std::vector<int> order(static_cast<std::size_t>(c.source_h));
    for (int y = 0; y < c.source_h; ++y)
      order[static_cast<std::size_t>(y)] = y;
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    for (int y : order)
      if (stretch.wants(y)) stretch.put(y, source.surface.row(y));
    EXPECT_EQ(fed.pixels(), expected.pixels()) << c.rect.left << "," << c.rect.top;

    // A row it does not want changes nothing when given anyway.
    Canvas untouched(36, 28);
    untouched.dc = fed.dc;
    // The assignment above brings over the origin and clip, but the surface pointer as well.
    // Without this line the rows would be drawn into `fed`, and the check below would pass
    // whatever put() did.
    untouched.dc.surface = &untouched.surface;
    RowStretch again(untouched.dc, target, c.source_w, c.source_h, BlitOp::kXor);
    for (int y = 0; y < c.source_h; ++y)
      if (!again.wants(y)) again.put(y, source.surface.row(y));
    EXPECT_EQ(untouched.count(kBlack), 36 * 28);
  }
}

// An interlaced picture's passes give each row's pixels in groups of columns: given pass by
// pass, the picture is drawn as if each row came whole.
TEST(RowStretch, InterlacedPassesDrawTheWholeRow) {
  Canvas source(23, 6);
  testing::fill_random(source.surface, 43);
  const StretchTarget target{1, 1, 50, 9};
  Canvas whole(60, 12), passes(60, 12);
  RowStretch a(whole.dc, target, 23, 6, BlitOp::kCopy);
  // Each put() for this one gets the whole row's pointer with a first column and a step: 2 and 4
  // stand for columns 2, 6, 10 and so on to 22. The row `a` receives without these arguments is
  // the reference.
  RowStretch b(passes.dc, target, 23, 6, BlitOp::kCopy);
  for (int y = 0; y < 6; ++y) {
    a.put(y, source.surface.row(y));
    // Columns 0, 8, 16; then 4, 12, 20; then the even ones left; then the odd ones.
    for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {0, 4}, {1, 2}})
      b.put(y, source.surface.row(y), first, step);
  }
  EXPECT_EQ(passes.pixels(), whole.pixels());
}

}  // namespace
}  // namespace rastelle::raster
