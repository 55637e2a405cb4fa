// Metafiles made by the test's own record writer, played into a target rectangle and compared
// pixel by pixel with the same picture drawn by direct raster calls at that size; damaged and
// hostile files refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "image/metafile/metafile.h"
#include "metafile_writer.h"
#include "platform/raster/blit.h"
#include "platform/raster/draw.h"
#include "text/font.h"
#include "text/text_render.h"

namespace rastelle::image {
namespace {

using raster::Brush;
using raster::DeviceContext;
using raster::Pixel;
using raster::Point;
using raster::Rect;
using testing::EmfWriter;
using testing::WmfWriter;

constexpr Pixel kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
constexpr std::uint32_t kRedRef = 0x0000FF, kGreenRef = 0x00FF00, kBlueRef = 0xFF0000;
constexpr std::uint32_t kWhiteRef = 0xFFFFFF;

// A page with a viewport-like origin, its pixels and a context for each way of drawing.
struct Page {
  raster::Surface surface;
  DeviceContext dc;
  explicit Page(int width = 130, int height = 110, Point origin = {3, 4}) {
    surface.allocate(width, height);
    dc.surface = &surface;
    dc.origin = origin;
  }
  std::vector<Pixel> pixels() const {
    std::vector<Pixel> out(surface.data(), surface.data() + surface.width() * surface.height());
    for (Pixel& p : out)
      p &= 0x00FFFFFF;
    return out;
  }
  // A context for the reference drawing: clipped to the target as the player clips.
  DeviceContext reference(Rect target) {
    DeviceContext r = dc;
    r.has_clip = true;
    r.clip = Rect{target.left + dc.origin.x, target.top + dc.origin.y, target.right + dc.origin.x,
                  target.bottom + dc.origin.y};
    return r;
  }
};

// Where two pages differ: the count and the first few pixels, for failure messages.
std::string difference(const Page& played, const Page& expected) {
  const auto a = played.pixels(), b = expected.pixels();
  const int width = played.surface.width();
  std::string out;
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (++count <= 8) {
      char line[96];
      std::snprintf(line, sizeof line, " (%d,%d) played %06x expected %06x;", int(i) % width,
                    int(i) / width, a[i], b[i]);
      out += line;
    }
  }
  return count == 0 ? std::string() : std::to_string(count) + " pixels differ:" + out;
}

// The frame of the test pictures, 50 x 40 logical units, drawn into a 100 x 80 target: each
// unit becomes two pixels, logical (x, y) lands on page (10 + 2x, 10 + 2y).
constexpr Rect kTarget{10, 10, 110, 90};
Point at(int x, int y) {
  return Point{10 + 2 * x, 10 + 2 * y};
}

std::unique_ptr<const Metafile> read(const std::vector<std::uint8_t>& bytes) {
  return read_metafile(bytes);
}

void play(Page& page, const std::vector<std::uint8_t>& bytes, Rect target = kTarget) {
  const auto picture = read(bytes);
  ASSERT_NE(picture, nullptr);
  play_metafile(*picture, page.dc, target);
}

WmfWriter placeable_wmf() {
  WmfWriter w;
  w.placeable(0, 0, 50, 40);
  return w;
}

// An enhanced metafile whose frame is 50 x 40 reference pixels (10 pixels per millimetre).
EmfWriter emf_frame() {
  return EmfWriter(0, 0, 490, 390);
}

// ---- Recognition ------------------------------------------------------------------------

TEST(Metafile, RecognisesTheThreeKindsByTheirFirstBytes) {
  auto wmf = placeable_wmf().rectangle(0, 0, 10, 10).bytes();
  WmfWriter plain;
  auto plain_bytes = plain.window_ext(10, 10).rectangle(0, 0, 10, 10).bytes();
  auto emf = emf_frame().rectangle(0, 0, 10, 10).bytes();
  EXPECT_TRUE(looks_like_metafile(wmf));
  EXPECT_TRUE(looks_like_metafile(plain_bytes));
  EXPECT_TRUE(looks_like_metafile(emf));
  const std::vector<std::uint8_t> bmp{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(looks_like_metafile(bmp));
  EXPECT_FALSE(looks_like_metafile({}));
  EXPECT_FALSE(looks_like_metafile(
      std::vector<std::uint8_t>(plain_bytes.begin(), plain_bytes.begin() + 10)));
}

// ---- Lines and shapes, both formats ------------------------------------------------------

TEST(Metafile, LinesMatchDirectRasterLines) {
  Page played, expected;
  play(played, placeable_wmf()
                   .pen(0, 0, kRedRef)
                   .select(0)
                   .move_to(5, 5)
                   .line_to(45, 35)
                   .polyline({{2, 30}, {20, 38}, {48, 2}})
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = kRed;
  raster::move_to(r, at(5, 5));
  raster::line_to(r, at(45, 35));
  const Point line[3] = {at(2, 30), at(20, 38), at(48, 2)};
  raster::polyline(r, line, 3);
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, DashedAndWidePensMatchTheRasterPens) {
  Page played, expected;
  play(played, placeable_wmf()
                   .pen(1, 0, kGreenRef)  // dashed
                   .select(0)
                   .move_to(2, 5)
                   .line_to(48, 5)
                   .pen(0, 3, kRedRef)  // three units: six pixels
                   .select(1)
                   .move_to(2, 20)
                   .line_to(48, 30)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = kGreen;
  r.pen.dash.count = 2;
  r.pen.dash.entries[0] = 17;
  r.pen.dash.entries[1] = 7;
  raster::move_to(r, at(2, 5));
  raster::line_to(r, at(48, 5));
  r.pen = raster::Pen{6, kRed, {}};
  raster::move_to(r, at(2, 20));
  raster::line_to(r, at(48, 30));
  EXPECT_EQ(difference(played, expected), "");
}

// Filled shapes: boxes exclude their right and bottom edge, as recorded.
void expect_filled_shapes(const std::vector<std::uint8_t>& bytes) {
  Page played, expected;
  play(played, bytes);
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = kRed;
  r.brush = Brush::solid(kBlue);
  raster::rectangle(r, at(5, 5), Point{at(20, 15).x - 1, at(20, 15).y - 1});
  // Ellipse box (25, 5)-(45, 25): pixels 60..99 by 20..59, centre (79, 39), radii 19.
  raster::ellipse(r, Point{79, 39}, 19, 19);
  r.brush = Brush::hatched(raster::Hatch::kCross, kGreen);
  const Point triangle[3] = {at(5, 38), at(20, 22), at(35, 38)};
  raster::polygon(r, triangle, 3);
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, FilledShapesOfAWindowsMetafileMatchDirectRasterShapes) {
  expect_filled_shapes(placeable_wmf()
                           .pen(0, 0, kRedRef)
                           .brush(0, kBlueRef)
                           .brush(2, kGreenRef, 4)
                           .select(0)
                           .select(1)
                           .rectangle(5, 5, 20, 15)
                           .ellipse(25, 5, 45, 25)
                           .select(2)
                           .polygon({{5, 38}, {20, 22}, {35, 38}})
                           .bytes());
}

TEST(Metafile, FilledShapesOfAnEnhancedMetafileMatchDirectRasterShapes) {
  expect_filled_shapes(emf_frame()
                           .pen(1, 0, 0, kRedRef)
                           .brush(2, 0, kBlueRef)
                           .brush(3, 2, kGreenRef, 4)
                           .select(1)
                           .select(2)
                           .rectangle(5, 5, 20, 15)
                           .ellipse(25, 5, 45, 25)
                           .select(3)
                           .polygon16({{5, 38}, {20, 22}, {35, 38}})
                           .bytes());
}

TEST(Metafile, PieMatchesTheRasterPie) {
  Page played, expected;
  play(played, placeable_wmf()
                   .pen(0, 0, kRedRef)
                   .brush(0, kBlueRef)
                   .select(0)
                   .select(1)
                   .pie(5, 5, 45, 35, 45, 5, 5, 20)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = kRed;
  r.brush = Brush::solid(kBlue);
  // Box pixels 20..99 by 20..79: centre (59, 49), radii 39 and 29.
  raster::pie(r, Point{59, 49}, 39, 29, at(45, 5), at(5, 20));
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, ChordsAndRoundRectanglesKeepToTheirOutline) {
  // A chord from the right end of the box's middle to its left end runs over the top
  // (counter-clockwise), or under the bottom when arcs run clockwise; a round rectangle leaves
  // its corners empty and fills its middle.
  struct Case {
    const char* name;
    bool clockwise;
    Pixel above, below;
  };
  for (const Case& c :
       {Case{"counter-clockwise", false, kBlue, 0}, Case{"clockwise", true, 0, kBlue}}) {
    SCOPED_TRACE(c.name);
    Page played;
    auto emf = emf_frame().pen(1, 5, 0, 0).brush(2, 0, kBlueRef).select(1).select(2);
    if (c.clockwise) emf.record(57, {2});
    play(played, emf.record(46, {5, 5, 45, 35, 45, 20, 5, 20}).bytes());
    auto pixel = [&](int x, int y) {
      return played.surface.row(at(x, y).y + 4)[at(x, y).x + 3] & 0xFFFFFF;
    };
    EXPECT_EQ(pixel(25, 10), c.above);
    EXPECT_EQ(pixel(25, 30), c.below);
  }
  Page played;
  play(played, placeable_wmf()
                   .pen(5, 0, 0)
                   .brush(0, kBlueRef)
                   .select(0)
                   .select(1)
                   .record(0x061C, {20, 20, 35, 45, 5, 5})
                   .bytes());
  auto pixel = [&](int x, int y) {
    return played.surface.row(at(x, y).y + 4)[at(x, y).x + 3] & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(25, 20), kBlue);
  EXPECT_EQ(pixel(6, 20), kBlue);  // the straight part of the left side
  EXPECT_EQ(pixel(6, 6), 0u);      // the rounded corners stay empty
  EXPECT_EQ(pixel(44, 34), 0u);
}

TEST(Metafile, NullPenAndNullBrushLeaveOutTheOutlineOrTheInside) {
  Page played, expected;
  play(played, placeable_wmf()
                   .pen(5, 0, 0)  // null pen
                   .pen(0, 0, kRedRef)
                   .brush(0, kBlueRef)
                   .brush(1, 0)  // null brush
                   .select(0)
                   .select(2)
                   .rectangle(5, 5, 20, 15)
                   .select(1)
                   .select(3)
                   .ellipse(25, 5, 45, 25)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  // The inside alone: the whole box in the brush.
  raster::fill_rect(r, Rect{20, 20, 50, 40}, Brush::solid(kBlue));
  r.pen.color = kRed;
  raster::arc(r, Point{79, 39}, 19, 19, Point{79, 39}, Point{79, 39});
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, HatchGapsStayInTransparentMode) {
  // A hatched rectangle without a pen in transparent mode: the hatch lines over the page's
  // own colour, nothing painted in the gaps.
  Page played, expected;
  raster::fill_rect(played.dc, Rect{-3, -4, 127, 106}, Brush::solid(kGreen));
  raster::fill_rect(expected.dc, Rect{-3, -4, 127, 106}, Brush::solid(kGreen));
  play(played, placeable_wmf()
                   .pen(5, 0, 0)
                   .brush(2, kBlueRef, 5)
                   .select(0)
                   .select(1)
                   .bk_mode(1)
                   .rectangle(5, 5, 30, 25)
                   .bytes());
  const Brush hatch = Brush::hatched(raster::Hatch::kDiagonalCross, kBlue);
  for (int y = 20 + 4; y < 60 + 4; ++y)
    for (int x = 20 + 3; x < 70 + 3; ++x)
      if (raster::brush_foreground_at(hatch, x, y)) expected.surface.row(y)[x] = kBlue;
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, PolyPolygonsFillByTheSelectedRule) {
  // Two squares, one inside the other, both drawn the same way round: the alternate rule
  // leaves the inner one empty, the winding rule fills it.
  const std::vector<std::vector<std::pair<int, int>>> rings{
      {{5, 5}, {45, 5}, {45, 35}, {5, 35}}, {{15, 15}, {35, 15}, {35, 25}, {15, 25}}};
  for (const int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Page played;
    play(played, placeable_wmf()
                     .pen(5, 0, 0)
                     .brush(0, kBlueRef)
                     .select(0)
                     .select(1)
                     .fill_mode(mode)
                     .poly_polygon(rings)
                     .bytes());
    const Pixel centre = played.surface.row(3 + 4 + 40)[3 + 60] & 0xFFFFFF;  // logical (25, 20)
    const Pixel ring = played.surface.row(4 + 20)[3 + 20] & 0xFFFFFF;        // logical (5, 5)
    EXPECT_EQ(ring, kBlue);
    EXPECT_EQ(centre, mode == 2 ? kBlue : 0u);
  }
}

TEST(Metafile, WindingFillOfAnEnhancedPolyPolygonMatchesOneBigPolygon) {
  // With the winding rule, two overlapping squares drawn the same way fill as their union.
  Page played, expected;
  play(played, emf_frame()
                   .pen(1, 5, 0, 0)
                   .brush(2, 0, kGreenRef)
                   .select(1)
                   .select(2)
                   .fill_mode(2)
                   .poly_polygon({{{5, 5}, {30, 5}, {30, 30}, {5, 30}},
                                  {{20, 15}, {45, 15}, {45, 38}, {20, 38}}})
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = kGreen;
  r.brush = Brush::solid(kGreen);
  // The union's outline, filled, with the outline in the brush colour. The inside alone (no
  // pen) leaves out outline pixels on the right and bottom edges, so every pixel played must
  // be one of these and only those may be missing.
  const Point united[8] = {at(5, 5),   at(30, 5),  at(30, 15), at(45, 15),
                           at(45, 38), at(20, 38), at(20, 30), at(5, 30)};
  raster::polygon(r, united, 8);
  int differ = 0;
  const auto a = played.pixels(), b = expected.pixels();
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && a[i] != 0) ++differ;
  EXPECT_EQ(differ, 0);
  EXPECT_GT(std::count(a.begin(), a.end(), kGreen), 1000);
}

// ---- Objects and state -------------------------------------------------------------------

TEST(Metafile, NestedSaveAndRestoreBringBackTheSavedPen) {
  Page played, expected;
  play(played, placeable_wmf()
                   .pen(0, 0, kRedRef)
                   .pen(0, 0, kGreenRef)
                   .pen(0, 0, kBlueRef)
                   .select(0)
                   .save()
                   .select(1)
                   .save()
                   .select(2)
                   .move_to(2, 2)
                   .line_to(48, 2)  // blue
                   .restore(-1)
                   .move_to(2, 10)
                   .line_to(48, 10)  // green
                   .restore(-1)
                   .move_to(2, 20)
                   .line_to(48, 20)  // red
                   .restore(-1)      // nothing left to restore: ignored
                   .move_to(2, 30)
                   .line_to(48, 30)  // still red
                   .save()
                   .select(2)
                   .save()
                   .select(1)
                   .restore(1)  // the first of the two saves: red again
                   .move_to(2, 38)
                   .line_to(48, 38)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  const std::pair<int, Pixel> lines[] = {
      {2, kBlue}, {10, kGreen}, {20, kRed}, {30, kRed}, {38, kRed}};
  for (const auto& [y, colour] : lines) {
    r.pen.color = colour;
    raster::move_to(r, at(2, y));
    raster::line_to(r, at(48, y));
  }
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, DeletedObjectsFreeTheirSlotForTheNextOne) {
  // Slot 0 is freed and taken again by the green pen; slot 1 keeps the red one.
  Page played, expected;
  play(played, placeable_wmf()
                   .pen(0, 0, kBlueRef)
                   .pen(0, 0, kRedRef)
                   .remove(0)
                   .pen(0, 0, kGreenRef)
                   .select(0)
                   .move_to(2, 2)
                   .line_to(48, 2)
                   .select(1)
                   .move_to(2, 10)
                   .line_to(48, 10)
                   .select(7)  // empty slot: ignored
                   .move_to(2, 20)
                   .line_to(48, 20)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  const std::pair<int, Pixel> lines[] = {{2, kGreen}, {10, kRed}, {20, kRed}};
  for (const auto& [y, colour] : lines) {
    r.pen.color = colour;
    raster::move_to(r, at(2, y));
    raster::line_to(r, at(48, y));
  }
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, EnhancedStockObjectsAndSlotsOutOfRange) {
  Page played, expected;
  play(played, emf_frame()
                   .handles(4)
                   .pen(1, 0, 0, kRedRef)
                   .pen(9, 0, 0, kGreenRef)  // beyond the handle table: not made
                   .select(1)
                   .select(0x80000004u)  // black brush
                   .select(9)            // nothing there
                   .rectangle(5, 5, 20, 15)
                   .select(0x80000005u)  // null brush
                   .rectangle(25, 5, 45, 25)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = kRed;
  r.brush = Brush::solid(0);
  raster::rectangle(r, at(5, 5), Point{at(20, 15).x - 1, at(20, 15).y - 1});
  const Point box[5] = {at(25, 5), Point{at(45, 5).x - 1, 20}, Point{99, 59}, Point{60, 59},
                        at(25, 5)};
  raster::polyline(r, box, 5);
  EXPECT_EQ(difference(played, expected), "");
}

// ---- Mapping -----------------------------------------------------------------------------

TEST(Metafile, AChangeOfWindowExtentScalesWhatFollows) {
  // Halving the window extent doubles the size of what is drawn after it.
  Page played, expected;
  play(played, placeable_wmf()
                   .window_org(0, 0)
                   .window_ext(50, 40)
                   .pen(0, 0, kRedRef)
                   .select(0)
                   .move_to(2, 2)
                   .line_to(20, 2)
                   .window_ext(25, 20)
                   .move_to(2, 5)
                   .line_to(20, 5)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = kRed;
  raster::move_to(r, at(2, 2));
  raster::line_to(r, at(20, 2));
  raster::move_to(r, at(4, 10));
  raster::line_to(r, at(40, 10));
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, PlainWindowsMetafileTakesItsFrameFromTheWindow) {
  // No placeable header: the window (origin 100, 100; 500 x 400) is the frame.
  Page played, expected;
  WmfWriter w;
  play(played, w.window_org(100, 100)
                   .window_ext(500, 400)
                   .pen(0, 0, kRedRef)
                   .select(0)
                   .move_to(150, 150)
                   .line_to(550, 450)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = kRed;
  raster::move_to(r, at(5, 5));
  raster::line_to(r, at(45, 35));
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, EnhancedMappingModes) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  // Each draws the same line from logical (5, 5) to (45, 35) of the frame.
  const Case cases[] = {
      {"text mode", emf_frame().move_to(5, 5).line_to(45, 35).bytes()},
      {"anisotropic, window twice the viewport", emf_frame()
                                                     .map_mode(8)
                                                     .window_ext(100, 80)
                                                     .viewport_ext(50, 40)
                                                     .move_to(10, 10)
                                                     .line_to(90, 70)
                                                     .bytes()},
      {"anisotropic with origins", emf_frame()
                                       .map_mode(8)
                                       .window_org(1000, 1000)
                                       .window_ext(10, 10)
                                       .viewport_ext(10, 10)
                                       .move_to(1005, 1005)
                                       .line_to(1045, 1035)
                                       .bytes()},
      // Low metric: tenths of a millimetre, y upwards; 10 reference pixels per millimetre.
      {"low metric", emf_frame().map_mode(2).move_to(5, -5).line_to(45, -35).bytes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Page played;
    // Draw on white so that the default black pen shows.
    raster::fill_rect(played.dc, Rect{-3, -4, 127, 106}, Brush::solid(kWhite));
    Page want;
    raster::fill_rect(want.dc, Rect{-3, -4, 127, 106}, Brush::solid(kWhite));
    DeviceContext w = want.reference(kTarget);
    w.pen.color = 0;
    raster::move_to(w, at(5, 5));
    raster::line_to(w, at(45, 35));
    play(played, c.bytes);
    EXPECT_EQ(difference(played, want), "");
  }
}

TEST(Metafile, TargetStretchesWithoutKeepingTheAspect) {
  // A 50 x 40 frame into 25 x 80: x halves, y doubles.
  Page played, expected;
  const Rect target{0, 0, 25, 80};
  play(played, placeable_wmf().pen(0, 0, kRedRef).select(0).move_to(0, 10).line_to(50, 10).bytes(),
       target);
  DeviceContext r = expected.reference(target);
  r.pen.color = kRed;
  raster::move_to(r, Point{0, 20});
  raster::line_to(r, Point{25, 20});  // clipped at the target's right edge
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, NothingIsDrawnOutsideTheTargetOrTheClipRectangle) {
  Page played, expected;
  play(played, placeable_wmf()
                   .brush(0, kBlueRef)
                   .select(0)
                   .rectangle(-100, -100, 200, 200)
                   .intersect_clip(10, 10, 30, 20)
                   .rectangle(-100, -100, 200, 200)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = 0;
  r.brush = Brush::solid(kBlue);
  raster::rectangle(r, Point{-190, -190}, Point{409, 409});
  r.clip = Rect{30 + 3, 30 + 4, 70 + 3, 50 + 4};
  raster::rectangle(r, Point{-190, -190}, Point{409, 409});
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, ExcludedBandsCutTheClipDown) {
  // Taking out the left part of the picture (a band over its whole height) keeps the rest;
  // a box in the middle would leave a hole, which one clip rectangle cannot hold: ignored.
  Page played, expected;
  play(played, placeable_wmf()
                   .brush(0, kBlueRef)
                   .select(0)
                   .exclude_clip(-10, -10, 20, 100)
                   .exclude_clip(30, 10, 35, 15)
                   .rectangle(-100, -100, 200, 200)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = 0;
  r.brush = Brush::solid(kBlue);
  r.clip.left = 50 + 3;
  raster::rectangle(r, Point{-190, -190}, Point{409, 409});
  EXPECT_EQ(difference(played, expected), "");
}

// ---- Raster operations -------------------------------------------------------------------

TEST(Metafile, XorDrawingTwiceRestoresThePage) {
  Page played;
  raster::fill_rect(played.dc, Rect{20, 20, 60, 60}, Brush::solid(0x123456));
  const auto before = played.pixels();
  auto wmf = placeable_wmf().rop2(7).pen(0, 0, kRedRef).brush(0, kGreenRef).select(0).select(1);
  for (int i = 0; i < 2; ++i)
    wmf.rectangle(5, 5, 30, 30).ellipse(10, 10, 45, 38).polygon({{1, 1}, {40, 8}, {20, 39}});
  play(played, wmf.bytes());
  EXPECT_EQ(played.pixels(), before);
  // Once only: the page changes.
  Page once;
  raster::fill_rect(once.dc, Rect{20, 20, 60, 60}, Brush::solid(0x123456));
  play(once, placeable_wmf().rop2(7).pen(0, 0, kRedRef).select(0).rectangle(5, 5, 30, 30).bytes());
  EXPECT_NE(once.pixels(), before);
}

TEST(Metafile, NoOperationModeLeavesThePage) {
  Page played;
  play(played,
       placeable_wmf().rop2(11).brush(0, kBlueRef).select(0).rectangle(5, 5, 30, 30).bytes());
  EXPECT_EQ(played.pixels(), Page().pixels());
}

// ---- Text --------------------------------------------------------------------------------

TEST(Metafile, TextMatchesOurTextOutputInTheScaledFont) {
  Page played, expected;
  play(played, placeable_wmf()
                   .font(-10, 700, "Liberation Sans")
                   .select(0)
                   .text_color(kWhiteRef)
                   .bk_color(kBlueRef)
                   .text_out(5, 5, "Hello")
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  text::FontRequest request;
  request.height = -20;  // ten units, two pixels each
  request.weight = 700;
  request.face_name = "Liberation Sans";
  r.text_color = kWhite;
  r.background_color = kBlue;
  text::draw_text(r, text::TextLook{text::Font::create(request), 0}, at(5, 5), "Hello");
  EXPECT_EQ(difference(played, expected), "");
  const auto pixels = played.pixels();
  EXPECT_GT(std::count(pixels.begin(), pixels.end(), kWhite), 20);
}

TEST(Metafile, TransparentTextLeavesTheBackgroundAndAlignmentMovesIt) {
  // Transparent: only the glyphs; right and bottom aligned: the text ends at the point.
  Page played, expected;
  raster::fill_rect(played.dc, Rect{-3, -4, 127, 106}, Brush::solid(kGreen));
  raster::fill_rect(expected.dc, Rect{-3, -4, 127, 106}, Brush::solid(kGreen));
  play(played, placeable_wmf()
                   .font(-8, 400, "DejaVu Sans")
                   .select(0)
                   .text_color(kRedRef)
                   .bk_mode(1)
                   .record(0x012E, {2 | 8})
                   .text_out(45, 35, "Right")
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  text::FontRequest request;
  request.height = -16;
  request.face_name = "DejaVu Sans";
  r.text_color = kRed;
  r.background_color = kGreen;  // the page's own colour: opaque cells cannot be seen
  const text::TextLook look{text::Font::create(request), text::kAlignRight | text::kAlignBottom};
  text::draw_text(r, look, at(45, 35), "Right");
  EXPECT_EQ(difference(played, expected), "");
  const auto pixels = played.pixels();
  EXPECT_GT(std::count(pixels.begin(), pixels.end(), kRed), 20);
}

// ---- Bitmaps -----------------------------------------------------------------------------

// A 4 x 3 bitmap of four colours, as a packed DIB and as the pixels it should give.
struct FourByThree {
  const std::vector<std::uint32_t> colours{kRed,   kGreen, kBlue,  kWhite,  //
                                           kBlue,  kWhite, kRed,   kGreen,  //
                                           kGreen, kRed,   kWhite, kBlue};
  const std::vector<std::uint8_t> dib = testing::packed_dib(4, 3, colours);
  raster::Surface source;
  FourByThree() {
    source.allocate(4, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        source.row(y)[x] = colours[static_cast<std::size_t>(y * 4 + x)];
  }
};

TEST(Metafile, EmbeddedBitmapsAreStretchedThroughTheDibCode) {
  const FourByThree bitmap;
  const auto& dib = bitmap.dib;
  const raster::Surface& source = bitmap.source;
  for (const bool enhanced : {false, true}) {
    SCOPED_TRACE(enhanced);
    Page played, expected;
    // The whole bitmap to (5, 5, 20 x 12); then its bottom-right 2 x 2 (source rows counted
    // from the bottom of the bottom-up DIB) to (30, 20, 10 x 10).
    auto bytes = enhanced ? emf_frame()
                                .stretch_dibits(5, 5, 20, 12, 0, 0, 4, 3, dib)
                                .stretch_dibits(30, 20, 10, 10, 2, 0, 2, 2, dib)
                                .bytes()
                          : placeable_wmf()
                                .stretch_dib(5, 5, 20, 12, 0, 0, 4, 3, dib)
                                .stretch_dib(30, 20, 10, 10, 2, 0, 2, 2, dib)
                                .bytes();
    play(played, bytes);
    DeviceContext r = expected.reference(kTarget);
    raster::stretch_blt(r, Rect{20, 20, 60, 44}, source.view(), raster::BlitOp::kCopy);
    const raster::PixelView corner{source.row(1) + 2, 2, 2, 4};
    raster::stretch_blt(r, Rect{70, 50, 90, 70}, corner, raster::BlitOp::kCopy);
    EXPECT_EQ(difference(played, expected), "");
  }
}

TEST(Metafile, SetDibToDeviceRecordsPlaceTheirPartOfTheBitmap) {
  const FourByThree bitmap;
  const auto& dib = bitmap.dib;
  const raster::Surface& source = bitmap.source;
  Page played, expected;
  // The whole bitmap at (5, 5); then its bottom-right 2 x 2 (source rows counted from the bottom
  // of the bottom-up DIB) at (30, 20); each logical unit is two pixels.
  play(played, placeable_wmf()
                   .set_dib_to_dev(5, 5, 4, 3, 0, 0, 3, dib)
                   .set_dib_to_dev(30, 20, 2, 2, 2, 0, 3, dib)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  raster::stretch_blt(r, Rect{20, 20, 28, 26}, source.view(), raster::BlitOp::kCopy);
  const raster::PixelView corner{source.row(1) + 2, 2, 2, 4};
  raster::stretch_blt(r, Rect{70, 50, 74, 54}, corner, raster::BlitOp::kCopy);
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, BitmapsWithTheLongHeaderAndPlainBitFieldsArePlayed) {
  const std::vector<std::uint32_t> colours{kRed, kGreen, kBlue, kWhite, kBlue, kRed};
  raster::Surface source;
  source.allocate(3, 2);
  for (int i = 0; i < 6; ++i)
    source.data()[i] = colours[static_cast<std::size_t>(i)];
  Page played, expected;
  // Top-down: source rows count from the top; the bottom row alone to (10, 10, 30 x 10).
  play(played,
       emf_frame()
           .stretch_dibits(0, 0, 30, 20, 0, 0, 3, 2, testing::packed_dib_v5(3, 2, colours))
           .stretch_dibits(10, 25, 30, 10, 0, 1, 3, 1, testing::packed_dib_v5(3, 2, colours))
           .bytes());
  DeviceContext r = expected.reference(kTarget);
  raster::stretch_blt(r, Rect{10, 10, 70, 50}, source.view(), raster::BlitOp::kCopy);
  raster::stretch_blt(r, Rect{30, 60, 90, 80}, raster::PixelView{source.row(1), 3, 1, 3},
                      raster::BlitOp::kCopy);
  EXPECT_EQ(difference(played, expected), "");
}

// ---- Damaged and hostile files -----------------------------------------------------------

TEST(Metafile, UnknownRecordsAreSkippedByTheirSize) {
  Page with, without;
  auto base = [] { return placeable_wmf().pen(0, 0, kRedRef).select(0); };
  play(without, base().move_to(5, 5).line_to(45, 35).bytes());
  play(with, base()
                 .record(0x0626, {0x0F, 6, 0x1234, 0x0214, 0x0213})  // an escape holding junk
                 .move_to(5, 5)
                 .record(0x0999, {1, 2, 3, 4, 5, 6, 7})
                 .line_to(45, 35)
                 .bytes());
  EXPECT_EQ(difference(with, without), "");
}

TEST(Metafile, DamagedOrHostileFilesAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"nothing drawn", placeable_wmf().pen(0, 0, 0).select(0).bytes()});
  cases.push_back(
      {"record of size zero",
       placeable_wmf().rectangle(0, 0, 5, 5).raw_record(0, 0x041B, {1, 2, 3, 4}).bytes(false)});
  cases.push_back(
      {"record past the end",
       placeable_wmf().rectangle(0, 0, 5, 5).raw_record(1000, 0x041B, {1, 2, 3, 4}).bytes(false)});
  cases.push_back(
      {"empty frame", WmfWriter().placeable(10, 10, 10, 40).rectangle(0, 0, 5, 5).bytes()});
  {
    auto w = placeable_wmf().rectangle(0, 0, 5, 5);
    for (int i = 0; i < 1100; ++i)
      w.save();
    cases.push_back({"saves nested too deep", w.bytes()});
  }
  {
    // A run-length bitmap that claims 30000 x 30000 pixels in a few bytes.
    testing::Bytes dib;
    for (const std::uint32_t v : {40u, 30000u, 30000u})
      dib.u32(v);
    dib.u16(1);
    dib.u16(8);
    dib.u32(1);  // RLE8
    for (int i = 0; i < 5; ++i)
      dib.u32(0);
    for (int i = 0; i < 256; ++i)
      dib.u32(0);
    dib.u16(0x0100);  // end of bitmap
    cases.push_back(
        {"bitmap beyond the budget",
         placeable_wmf().stretch_dib(0, 0, 5, 5, 0, 0, 30000, 30000, dib.data()).bytes()});
  }
  cases.push_back({"enhanced record of size 4",
                   emf_frame().rectangle(0, 0, 5, 5).raw_record(43, 4).bytes(false)});
  cases.push_back({"enhanced record size not a multiple of four",
                   emf_frame().rectangle(0, 0, 5, 5).raw_record(43, 30).bytes(false)});
  cases.push_back({"enhanced second header",
                   emf_frame().rectangle(0, 0, 5, 5).record(1, {0, 0, 0, 0}).bytes()});
  {
    auto header_only = emf_frame().rectangle(0, 0, 5, 5).bytes();
    header_only[4] = 200;  // a header longer than the file
    header_only.resize(150);
    cases.push_back({"enhanced header past the end", header_only});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read(c.bytes), nullptr);
  }
}

TEST(Metafile, TooManyRecordsAreRefused) {
  auto w = placeable_wmf().rectangle(0, 0, 5, 5);
  for (int i = 0; i < (1 << 20); ++i)
    w.record(0x0999, {});
  EXPECT_EQ(read(w.bytes()), nullptr);
}

TEST(Metafile, ShortRecordsAndBadCountsAreDroppedNotMisread) {
  // A polygon claiming more points than its record holds, a poly-polygon whose counts exceed
  // its points, and a text longer than its record: all dropped; the rest still plays.
  Page played, expected;
  play(played, placeable_wmf()
                   .pen(0, 0, kRedRef)
                   .select(0)
                   .record(0x0324, {200, 1, 1, 2, 2})
                   .record(0x0538, {2, 3, 300, 1, 1, 2, 2, 3, 3})
                   .record(0x0521, {40, 0x4141})
                   .move_to(5, 5)
                   .line_to(45, 35)
                   .bytes());
  DeviceContext r = expected.reference(kTarget);
  r.pen.color = kRed;
  raster::move_to(r, at(5, 5));
  raster::line_to(r, at(45, 35));
  EXPECT_EQ(difference(played, expected), "");
}

TEST(Metafile, HugeCoordinatesAndTargetsDrawOnlyWhatIsVisible) {
  Page played;
  auto bytes = placeable_wmf()
                   .brush(0, kBlueRef)
                   .select(0)
                   .rectangle(-32768, -32768, 32767, 32767)
                   .ellipse(-32768, -32768, 32767, 32767)
                   .bytes();
  const auto picture = read(bytes);
  ASSERT_NE(picture, nullptr);
  // The largest rectangle readimagefile can ask for: 2^32 pixels each way, the picture's
  // centre far off the page; the page shows the middle of the blue box.
  play_metafile(*picture, played.dc, INT32_MIN, INT32_MIN, std::int64_t{1} << 32,
                std::int64_t{1} << 32);
  EXPECT_EQ(played.surface.row(50)[50] & 0xFFFFFF, kBlue);
  Page untouched;
  play_metafile(*picture, untouched.dc, Rect{5, 5, 5, 5});  // empty: nothing
  play_metafile(*picture, untouched.dc, 5, 5, -3, 10);
  EXPECT_EQ(difference(untouched, Page()), "");
}

}  // namespace
}  // namespace rastelle::image
