// Border flood fill.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "platform/raster/draw.h"
#include "platform/raster/span.h"
#include "support/raster_canvas.h"

namespace rastelle::raster {
namespace {

using testing::art;
using testing::Canvas;
using testing::kBlack;
using testing::kBlue;
using testing::kGreen;
using testing::kRed;
using testing::kWhite;
using testing::paint;

// Checks a flood fill that spreads from a seed in four directions until it meets the border
// colour, the surface's edge or the clip. Small tests paint a map of characters, fill it and
// compare the map that comes back. For mazes reference_fill works out the expected page by a plain
// breadth-first walk, and it has to run before flood_fill, which paints the canvas in place. Some
// brushes paint the border colour itself, so painted pixels can look like borders.
TEST(FloodFill, FillsInsideAClosedOutlineAroundAnIsland) {
  Canvas canvas(10, 8);
  paint(canvas.surface,
        "..........\n"
        ".#######..\n"
        ".#.....#..\n"
        ".#.###.#..\n"
        ".#.#.#.#..\n"
        ".#.###.#..\n"
        ".#######..\n"
        "..........");
  canvas.dc.brush = Brush::solid(kRed);
  // The ring in the middle is border too: the fill goes round it, and the enclosed pixel (4, 4)
  // stays black.
  EXPECT_TRUE(flood_fill(canvas.dc, {2, 2}, kWhite));
  EXPECT_EQ(art(canvas.surface),
            "..........\n"
            ".#######..\n"
            ".#rrrrr#..\n"
            ".#r###r#..\n"
            ".#r#.#r#..\n"
            ".#r###r#..\n"
            ".#######..\n"
            "..........");
}

// The outline's pixels touch only at their corners. Inside pixel (3, 1) and outside pixel (2, 0)
// are diagonal neighbours, so a fill with eight directions would leak out there.
TEST(FloodFill, NeverStepsThroughDiagonalGaps) {
  Canvas canvas(7, 7);
  paint(canvas.surface,
        "...#...\n"
        "..#.#..\n"
        ".#...#.\n"
        "#.....#\n"
        ".#...#.\n"
        "..#.#..\n"
        "...#...");
  canvas.dc.brush = Brush::solid(kGreen);
  EXPECT_TRUE(flood_fill(canvas.dc, {3, 3}, kWhite));
  EXPECT_EQ(art(canvas.surface),
            "...#...\n"
            "..#g#..\n"
            ".#ggg#.\n"
            "#ggggg#\n"
            ".#ggg#.\n"
            "..#g#..\n"
            "...#...");
}

TEST(FloodFill, RefusesSeedsOnTheBorderOrOutsideSurfaceAndClip) {
  struct Case {
    const char* name;
    Point seed;
    Point origin;
    bool clip;
  } cases[] = {
      {"seed on the border", {3, 0}, {}, false},
      {"left of the surface", {-1, 2}, {}, false},
      {"below the surface", {2, 5}, {}, false},
      {"outside the clip", {0, 0}, {}, true},
      {"on the clip's right edge", {5, 2}, {}, true},
      {"origin moves it out", {0, 0}, {-1, 0}, false},
      {"past 32 bits", {INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX}, false},
      {"far negative", {INT32_MIN, INT32_MIN}, {INT32_MIN, INT32_MIN}, false},
  };
  for (const auto& c : cases) {
    Canvas canvas(6, 5);
    paint(canvas.surface, "...#..\n...#..\n...#..\n...#..\n...#..");
    // The sum of seed and origin needs 64 bits. Twice INT32_MIN is -4294967296, which cut to 32
    // bits would be 0 and turn the seed into the fillable pixel (0, 0).
    canvas.dc.origin = c.origin;
    canvas.dc.has_clip = c.clip;
    // Right and bottom edges lie outside the clip, so it ends at x = 4 and refuses (5, 2) although
    // the surface is 6 wide.
    canvas.dc.clip = {1, 1, 5, 4};
    canvas.dc.brush = Brush::solid(kRed);
    const std::vector<Pixel> before = canvas.pixels();
    EXPECT_FALSE(flood_fill(canvas.dc, c.seed, kWhite)) << c.name;
    EXPECT_EQ(canvas.pixels(), before) << c.name;
  }
}

TEST(FloodFill, StaysInsideTheClipAndTakesTheSeedThroughTheOrigin) {
  Canvas canvas(8, 5);
  canvas.dc.origin = {2, 1};
  canvas.dc.has_clip = true;
  // The clip is in device coordinates and does not move with the origin: it covers x = 1 to 5 and
  // y = 1 to 3.
  canvas.dc.clip = {1, 1, 6, 4};
  canvas.dc.brush = Brush::solid(kBlue);
  EXPECT_TRUE(flood_fill(canvas.dc, {0, 0}, kWhite));  // device (2, 1)
  EXPECT_EQ(art(canvas.surface),
            "........\n"
            ".bbbbb..\n"
            ".bbbbb..\n"
            ".bbbbb..\n"
            "........");
}

TEST(FloodFill, ComparesColoursWithoutTheUnusedByte) {
  // Border pixels whose unused byte was set by a block transfer still hold; so does a border
  // colour passed with its unused byte set, and a seed pixel with one is filled.
  Canvas canvas(5, 1);
  canvas.at(0, 0) = 0x01000000;  // black, unused byte set
  canvas.at(2, 0) = 0xFFFFFFFF;  // white, unused byte set
  canvas.dc.brush = Brush::solid(kRed);
  // Only the low 24 bits count. 0x7FFFFFFF and the pixel 0xFFFFFFFF differ in the top bit alone,
  // so the fill stops at x = 2 and leaves 3 and 4 black.
  EXPECT_TRUE(flood_fill(canvas.dc, {0, 0}, 0x7FFFFFFF));
  EXPECT_EQ(art(canvas.surface, {{'.', kBlack}, {'#', 0xFFFFFFFF}, {'r', kRed}}), "rr#..");
  EXPECT_FALSE(flood_fill(canvas.dc, {2, 0}, kWhite));
}

// The reference: a breadth-first walk over the drawable pixels, then every reached pixel takes
// the brush's colour for its surface position.
std::vector<Pixel> reference_fill(const Canvas& canvas, const DeviceContext& dc, Point seed,
                                  Pixel border, bool* painted) {
  const int w = canvas.surface.width();
  std::vector<Pixel> out = canvas.pixels();
  const Rect area = dc.drawable();
  const Point64 start = dc.to_device(seed);
  // Reads out while it still holds the original page; painting waits until the walk is over, or a
  // brush in the border colour would raise new borders on the way. There is no range check, so
  // area.contains is tested first.
  auto is_border = [&](std::int64_t x, std::int64_t y) {
    return ((out[static_cast<std::size_t>(y * w + x)] ^ border) & 0x00FFFFFF) == 0;
  };
  *painted = area.contains(start.x, start.y) && !is_border(start.x, start.y);
  if (!*painted) return out;
  std::vector<char> seen(out.size(), 0);
  std::deque<Point64> queue{start};
  seen[static_cast<std::size_t>(start.y * w + start.x)] = 1;
  std::vector<Point64> reached;
  while (!queue.empty()) {
    const Point64 p = queue.front();
    queue.pop_front();
    reached.push_back(p);
    const Point64 next[] = {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}};
    for (const Point64& n : next) {
      if (!area.contains(n.x, n.y) || is_border(n.x, n.y)) continue;
      char& s = seen[static_cast<std::size_t>(n.y * w + n.x)];
      if (s) continue;
      // Marked when queued, not when taken out, so a pixel reached from two sides enters the queue
      // once.
      s = 1;
      queue.push_back(n);
    }
  }
  // Brush rows repeat every 8 pixels from the surface's left edge, so x = 13 takes colour 13 & 7 =
  // 5.
  for (const Point64& p : reached)
    out[static_cast<std::size_t>(p.y * w + p.x)] = brush_row(dc, dc.brush, p.y).colors[p.x & 7];
  return out;
}

TEST(FloodFill, MatchesABreadthFirstWalkOnRandomMazesWithEveryBrush) {
  const Pixel palette[] = {kBlack, kWhite, kRed, 0xFF00FF00};
  // The brushes may paint the border colour (white) and the seed colours: only a visited mask,
  // not the page's colours, can tell what is done.
  const Brush brushes[] = {
      Brush::solid(kBlue),
      Brush::solid(kWhite),
      Brush::hatched(Hatch::kDiagonalCross, kWhite),
      Brush::hatched(Hatch::kHorizontal, kRed),
      Brush::patterned({0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC}),
      Brush::patterned({0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF}),
  };
  std::mt19937 rng(2024);
  for (int round = 0; round < 400; ++round) {
    const int w = 1 + static_cast<int>(rng() % 90), h = 1 + static_cast<int>(rng() % 40);
    const int density = 1 + static_cast<int>(rng() % 3);  // how many border pixels
    Canvas canvas(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const std::uint32_t r = rng() % 8;
        // The palette holds white as well, so borders are more common than density / 8: with
        // density 1 the chance is 1/8 + 7/8 * 1/4, about 34 percent, with 3 about 53.
        canvas.at(x, y) = r < static_cast<std::uint32_t>(density) ? kWhite : palette[rng() % 4];
      }
    canvas.dc.brush = brushes[round % 6];
    canvas.dc.text_color = kBlack;        // pattern 0 bits: a seed colour
    canvas.dc.background_color = kWhite;  // hatch gaps and pattern 1 bits: the border colour
    canvas.dc.origin = {static_cast<int>(rng() % 5) - 2, static_cast<int>(rng() % 5) - 2};
    canvas.dc.has_clip = rng() % 2;
    canvas.dc.clip = {static_cast<int>(rng() % 6), static_cast<int>(rng() % 6), w - 2, h - 1};
    // Runs from -2 to w - 1 and h - 1. The origin adds up to 2 either way, so a seed can miss the
    // surface.
    const Point seed{static_cast<int>(rng() % (w + 2)) - 2, static_cast<int>(rng() % (h + 2)) - 2};
    bool expect_painted = false;
    const std::vector<Pixel> expected =
        reference_fill(canvas, canvas.dc, seed, kWhite, &expect_painted);
    const std::vector<Pixel> before = canvas.pixels();
    for (bool fast : {true, false}) {
      const testing::FastPathSetting path(fast);
      // Each pass needs the unpainted page again, since the pass before may have filled it.
      std::copy(before.begin(), before.end(), canvas.surface.data());
      ASSERT_EQ(flood_fill(canvas.dc, seed, kWhite), expect_painted) << "round " << round;
      ASSERT_EQ(canvas.pixels(), expected) << "round " << round << (fast ? " fast" : " general");
    }
  }
}

TEST(FloodFill, PatternBrushInsideAnOutlineTerminatesAndStaysInside) {
  // The pattern paints the border colour into the region on every other pixel: a fill that
  // trusted the page's colours would stop early or run forever.
  Canvas canvas(64, 40);
  for (int x = 5; x < 60; ++x)
    canvas.at(x, 3) = canvas.at(x, 36) = kWhite;
  for (int y = 3; y < 37; ++y)
    canvas.at(5, y) = canvas.at(59, y) = kWhite;
  canvas.dc.brush = Brush::patterned({0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC});
  canvas.dc.text_color = kBlack;
  canvas.dc.background_color = kWhite;
  EXPECT_TRUE(flood_fill(canvas.dc, {30, 20}, kWhite));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool inside = x > 5 && x < 59 && y > 3 && y < 36;
      const bool outline =
          (x >= 5 && x <= 59 && (y == 3 || y == 36)) || (y >= 3 && y <= 36 && (x == 5 || x == 59));
      // Interleave: pixels in the text colour where (row even ? CC : 33) has a bit.
      const std::uint8_t fill_row = (y % 2 == 0) ? 0xCC : 0x33;
      // The highest bit is the leftmost pixel. On even rows 0xCC is 11001100, so x % 8 = 0 is
      // black and 2 is white. The seed (30, 20) has x % 8 = 6 and itself turns white, the border
      // colour.
      const Pixel pattern = ((fill_row >> (7 - x % 8)) & 1) ? kBlack : kWhite;
      const Pixel expected = inside ? pattern : outline ? kWhite : kBlack;
      ASSERT_EQ(canvas.at(x, y), expected) << x << "," << y;
    }
}

TEST(FloodFill, CopiesTheBrushWhateverTheRasterOperation) {
  Canvas canvas(3, 1, kRed);
  canvas.dc.rop = LineRop::kXor;
  // White combined with red by XOR would not be white, so ### shows that the brush replaced the
  // page.
  canvas.dc.brush = Brush::solid(kWhite);
  EXPECT_TRUE(flood_fill(canvas.dc, {1, 0}, kBlack));
  EXPECT_EQ(art(canvas.surface), "###");
}

TEST(FloodFill, FillsALargeOpenPageAndADeepSerpentine) {
  Canvas open(1920, 1080);
  open.dc.brush = Brush::solid(kRed);
  EXPECT_TRUE(flood_fill(open.dc, {960, 540}, kWhite));
  for (Pixel p : open.pixels())
    ASSERT_EQ(p, kRed);

  // A one-pixel corridor winding through the whole page: every row a separate run.
  Canvas maze(301, 300, kWhite);
  for (int y = 0; y < 300; y += 2) {
    for (int x = 1; x < 300; ++x)
      maze.at(x, y) = kBlack;
    // Links each corridor row to the next at alternate ends: (299, 1) below row 0, (1, 3) below
    // row 2. The last link, (1, 299), is a dead end.
    if (y + 1 < 300) maze.at((y / 2) % 2 == 0 ? 299 : 1, y + 1) = kBlack;
  }
  maze.dc.brush = Brush::solid(kGreen);
  bool expect_painted = false;
  const std::vector<Pixel> expected =
      reference_fill(maze, maze.dc, {1, 0}, kWhite, &expect_painted);
  EXPECT_TRUE(flood_fill(maze.dc, {1, 0}, kWhite));
  EXPECT_EQ(maze.pixels(), expected);
  EXPECT_EQ(maze.at(150, 298), kGreen);  // the far end of the corridor
}

}  // namespace
}  // namespace rastelle::raster
