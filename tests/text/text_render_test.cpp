// Text output into a device context: placement by the alignment flags, opaque cells, the
// current position, turned text, origin and clip.
#include "text/text_render.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/raster/fast_paths.h"
#include "support/raster_canvas.h"

namespace rastelle::text {
namespace {

constexpr raster::Pixel kPaper = 0x00336699;
constexpr raster::Pixel kInk = 0x00FFFFFF;
constexpr raster::Pixel kCell = 0x00000000;

// The raster tests' canvas in the paper colour, with a text look and white text on black cells.
struct Canvas : raster::testing::Canvas {
  TextLook look;

  explicit Canvas(int width = 200, int height = 120)
      : raster::testing::Canvas(width, height, kPaper) {
    dc.text_color = kInk;
    dc.background_color = kCell;
  }
  void clear() { raster::testing::Canvas::clear(kPaper); }
  void use(const char* face, int height, int width, int escapement = 0) {
    FontRequest r;
    r.face_name = face;
    r.height = height;
    r.width = width;
    r.escapement = r.orientation = escapement;
    r.weight = kWeightBold;
    look.font = Font::create(r);
  }
  // The box of every pixel that is not paper; empty when none.
  raster::Rect changed() const {
    raster::Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    bool any = false;
    for (int y = 0; y < surface.height(); ++y)
      for (int x = 0; x < surface.width(); ++x)
        if (at(x, y) != kPaper) {
          any = true;
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                 std::max(box.bottom, y + 1)};
        }
    return any ? box : raster::Rect{};
  }
};

TEST(TextRender, NullFontDrawsTheDefaultConsoleFont) {
  Canvas c;
  c.look.align = kAlignLeft | kAlignTop;
  const TextExtent extent = measure_text(c.look, "Hello");
  EXPECT_EQ(extent.cx, 40);
  EXPECT_EQ(extent.cy, 8);
  const raster::Rect touched = draw_text(c.dc, c.look, {25, 51}, "Hello");
  EXPECT_EQ(c.changed(), (raster::Rect{25, 51, 65, 59}));
  EXPECT_EQ(touched, c.changed());
  EXPECT_EQ(measure_text(c.look, "").cx, 0);
  EXPECT_EQ(measure_text(c.look, "").cy, 8);
}

TEST(TextRender, CellsAreOpaqueAndGlyphsInTheTextColour) {
  Canvas c;
  c.use("Console", 16, 16);
  draw_text(c.dc, c.look, {10, 20}, "Ab");
  // Every pixel of the 32 x 16 box is cell or ink; nothing else changed.
  EXPECT_EQ(c.changed(), (raster::Rect{10, 20, 42, 36}));
  EXPECT_EQ(c.count(kCell) + c.count(kInk), 32 * 16);
  EXPECT_GT(c.count(kInk), 32);
  // The glyph pixels are the font's, at the pen corners.
  const Glyph& a = c.look.font->glyph('A');
  for (const GlyphRun& run : a.runs)
    for (int x = run.x0; x < run.x1; ++x)
      EXPECT_EQ(c.at(10 + x, 20 + run.y), kInk);
}

TEST(TextRender, IgnoresTheRasterOperation) {
  Canvas once, twice;
  for (Canvas* c : {&once, &twice}) {
    c->use("Times New Roman", 21, 12);
    c->dc.rop = raster::LineRop::kXor;
  }
  draw_text(once.dc, once.look, {5, 5}, "Copy");
  draw_text(twice.dc, twice.look, {5, 5}, "Copy");
  draw_text(twice.dc, twice.look, {5, 5}, "Copy");
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(once.at(x, y), twice.at(x, y)) << x << "," << y;
}

TEST(TextRender, AlignmentPlacesTheBoxAroundTheReferencePoint) {
  // Console 16 x 16: ascent 14. "abc" is 48 long.
  const struct {
    std::uint32_t align;
    raster::Rect box;
  } cases[] = {
      {kAlignLeft | kAlignTop, {100, 60, 148, 76}},
      {kAlignRight | kAlignTop, {52, 60, 100, 76}},
      {kAlignCenter | kAlignTop, {76, 60, 124, 76}},
      {kAlignLeft | kAlignBottom, {100, 44, 148, 60}},
      {kAlignLeft | kAlignBaseline, {100, 46, 148, 62}},
      {kAlignCenter | kAlignBaseline, {76, 46, 124, 62}},
      {kAlignRight | kAlignBottom, {52, 44, 100, 60}},
  };
  for (const auto& t : cases) {
    Canvas c;
    c.use("Console", 16, 16);
    c.look.align = t.align;
    draw_text(c.dc, c.look, {100, 60}, "abc");
    EXPECT_EQ(c.changed(), t.box) << "align " << t.align;
  }
}

TEST(TextRender, TurnedTextReadsUpwardsAndAlignsInItsOwnFrame) {
  // Reading upwards, "left" is the bottom end of the text and "top" is its left side.
  const struct {
    std::uint32_t align;
    raster::Rect box;
  } cases[] = {
      {kAlignLeft | kAlignTop, {100, 12, 116, 60}},
      {kAlignRight | kAlignBottom, {84, 60, 100, 108}},
      {kAlignCenter | kAlignBaseline, {86, 36, 102, 84}},
  };
  for (const auto& t : cases) {
    Canvas c;
    c.use("Console", 16, 16, 900);
    c.look.align = t.align;
    draw_text(c.dc, c.look, {100, 60}, "abc");
    EXPECT_EQ(c.changed(), t.box) << "align " << t.align;
  }

  // "AB" upwards: the A sits below the B, and each is the upright glyph turned.
  Canvas up;
  up.use("Console", 8, 8, 900);
  draw_text(up.dc, up.look, {50, 50}, "AB");
  Canvas flat;
  flat.use("Console", 8, 8);
  draw_text(flat.dc, flat.look, {0, 0}, "AB");
  for (int v = 0; v < 8; ++v) {
    for (int u = 0; u < 16; ++u) {
      // Upright (u, v) lands on device (50 + v, 49 - u).
      ASSERT_EQ(up.at(50 + v, 49 - u), flat.at(u, v)) << u << "," << v;
    }
  }
}

TEST(TextRender, UpdateCpMovesThePositionPastTheText) {
  const struct {
    std::uint32_t align;
    int escapement;
    raster::Point after;
  } cases[] = {
      {kAlignUpdateCp | kAlignLeft, 0, {58, 40}},     // to the end
      {kAlignUpdateCp | kAlignRight, 0, {-38, 40}},   // back to the start
      {kAlignUpdateCp | kAlignCenter, 0, {10, 40}},   // stays
      {kAlignUpdateCp | kAlignLeft, 900, {10, -8}},   // upwards
      {kAlignUpdateCp | kAlignRight, 900, {10, 88}},  // back down to the start
  };
  for (const auto& t : cases) {
    Canvas c;
    c.use("Console", 16, 16, t.escapement);
    c.look.align = t.align;
    c.dc.position = {10, 40};
    draw_text(c.dc, c.look, {150, 100}, "abc");  // the point is ignored under update-cp
    EXPECT_EQ(c.dc.position, t.after) << t.align << " " << t.escapement;
  }

  // Two runs continue where the first ended: the same pixels as one run.
  Canvas one, two;
  for (Canvas* c : {&one, &two}) {
    c->use("Times New Roman", 21, 12);
    c->look.align = kAlignUpdateCp;
    c->dc.position = {10, 10};
  }
  draw_text(one.dc, one.look, {}, "Hello, world");
  draw_text(two.dc, two.look, {}, "Hello, ");
  draw_text(two.dc, two.look, {}, "world");
  EXPECT_EQ(one.dc.position, two.dc.position);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x)
      ASSERT_EQ(one.at(x, y), two.at(x, y)) << x << "," << y;
}

TEST(TextRender, HonoursOriginAndClip) {
  Canvas c;
  c.use("Console", 16, 16);
  c.dc.origin = {30, 20};
  c.dc.has_clip = true;
  c.dc.clip = {40, 25, 60, 30};
  draw_text(c.dc, c.look, {0, 0}, "WWWW");
  const raster::Rect box = c.changed();
  EXPECT_EQ(box, (raster::Rect{40, 25, 60, 30}));
}

TEST(TextRender, FarAwayAndHugeTextStaysInBounds) {
  Canvas c(64, 32);
  const std::string long_text(10000, 'M');
  for (const char* face : {"Console", "Arial"}) {
    for (int escapement : {0, 900, 1800, 2700}) {
      c.use(face, 1000000000, 0, escapement);  // bounded to the largest size
      for (raster::Point at :
           {raster::Point{INT32_MAX, INT32_MAX}, raster::Point{INT32_MIN, INT32_MIN},
            raster::Point{0, 0}, raster::Point{-5, 20}}) {
        c.dc.origin = {INT32_MAX, INT32_MIN};
        draw_text(c.dc, c.look, at, "Wide");
        c.dc.origin = {};
        c.look.align = kAlignUpdateCp | kAlignLeft;
        c.dc.position = at;
        draw_text(c.dc, c.look, at, long_text);
        c.look.align = 0;
      }
    }
  }
  // A text longer than the 32-bit range of widths measures as the largest width.
  c.use("Console", 1024, 1024);
  EXPECT_EQ(measure_text(c.look, long_text).cx, 1024 * 10000);
  const std::string longer(3000000, 'M');
  EXPECT_EQ(measure_text(c.look, longer).cx, INT32_MAX);
}

TEST(TextRender, NothingHappensWithoutASurface) {
  raster::DeviceContext dc;
  EXPECT_TRUE(draw_text(dc, TextLook{nullptr, kAlignUpdateCp}, {0, 0}, "abc").empty());
  EXPECT_EQ(dc.position, (raster::Point{24, 0}));  // the position still moves
}

}  // namespace
}  // namespace rastelle::text

namespace rastelle::text {
namespace {

TEST(TextRender, FastAndGeneralPathsAgree) {
  Canvas fast, general;
  const char* text = "Grinwell Animation 2: esc to exit \x80\x85\xE9";
  for (int escapement : {0, 900}) {
    for (Canvas* c : {&fast, &general}) {
      c->clear();
      c->use("Times New Roman", 31, 22, escapement);
      c->look.align = kAlignLeft | kAlignBaseline;
      const raster::testing::FastPathSetting setting(c == &fast);
      draw_text(c->dc, c->look, {-7, 100}, text);  // partly outside: both paths in one string
      draw_text(c->dc, c->look, {150, 30}, text);
    }
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 200; ++x)
        ASSERT_EQ(fast.at(x, y), general.at(x, y)) << x << "," << y << " " << escapement;
  }
}

}  // namespace
}  // namespace rastelle::text
