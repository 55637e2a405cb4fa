// Seeds of the raster shapes fuzzer: one figure each, encoded in the order in which the fuzzer
// reads a figure (read_figure in raster_shapes_fuzzer.cpp) so that every figure kind starts
// from a sensible shape with plain, wide and dashed pens, solid and hatched brushes, origins and
// clips.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "provider_bytes.h"
#include "seed_families.h"

namespace rastelle::fuzz {
namespace {

// These values go into the seed as numbers, 0 for kLine to 6 for kRectangle, so their order and
// the range given in encode() belong together.
enum Op { kLine, kPolyline, kArc, kEllipse, kPie, kPolygon, kRectangle };

// Fields left out of an initializer keep these defaults. The designated initializers below must
// follow the order of declaration.
struct FigureSeed {
  const char* name = "";
  Op op = kLine;
  std::vector<std::pair<std::int32_t, std::int32_t>> points;  // 1 to 8
  std::int32_t rx = 0, ry = 0;
  int width = 1;
  std::vector<std::uint32_t> dashes = {16, 0};  // at most 16 entries
  int hatch = -1;                               // a solid brush when negative
  std::int32_t origin_x = 0, origin_y = 0;
  bool clip = false;
  std::array<std::int32_t, 4> clip_rect = {0, 0, 0, 0};
};

// Small coordinates take the fuzzer's narrow form, others the full 32 bits.
void coordinate(ProviderBytes& out, std::int32_t v) {
  // The range spans 100, so the near form is a flag and one byte: -3 becomes 1, 37. A value such
  // as -100000 becomes a 0 flag and four bytes.
  const bool near = v >= -40 && v <= 60;
  out.boolean(near);
  if (near)
    out.in_range<std::int32_t>(-40, 60, v);
  else
    out.integral<std::int32_t>(v);
}

// The order of the calls is the format: one call too many or too few shifts everything after it.
// ok comes from replaying these same calls, so a change in how the fuzzer reads a figure must be
// repeated here by hand.
std::vector<std::uint8_t> encode(const FigureSeed& f, bool& ok) {
  ProviderBytes out;
  out.in_range(0, 6, static_cast<int>(f.op));
  // A count outside the range does not read back: 9 points give the offset 8, which the provider
  // wraps round to 1 point, and ok turns false.
  out.in_range(1, 8, static_cast<int>(f.points.size()));
  for (const auto& [x, y] : f.points) {
    coordinate(out, x);
    coordinate(out, y);
  }
  coordinate(out, f.rx);
  // Equal radii are stored once: a circle of 7 and 7 has a set flag here and no second radius.
  out.boolean(f.ry == f.rx);
  if (f.ry != f.rx) coordinate(out, f.ry);
  const bool narrow_width = f.width >= -1 && f.width <= 9;
  out.boolean(narrow_width);
  if (narrow_width)
    out.in_range(-1, 9, f.width);
  else
    out.integral<int>(f.width);
  out.integral<std::uint32_t>(0x00C03010);  // the pen's colour
  // The count does not shorten the list: 16 entries always follow, padded with zeros, so {3, 2, 1,
  // 2} is a 4, its four entries and twelve zeros. A longer list would be cut to 16 while the count
  // still named its full length.
  out.in_range<std::uint32_t>(0, 20, static_cast<std::uint32_t>(f.dashes.size()));
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint32_t e = i < f.dashes.size() ? f.dashes[i] : 0;
    out.boolean(e <= 9);
    if (e <= 9)
      out.in_range<std::uint32_t>(0, 9, e);
    else
      out.integral<std::uint32_t>(e);
  }
  // Zero is a valid hatch, so only a negative value selects the solid brush and its colour.
  out.boolean(f.hatch < 0);
  if (f.hatch < 0)
    out.integral<std::uint32_t>(0x00305070);  // the brush's colour
  else
    out.in_range(0, 5, f.hatch);
  // One flag serves both coordinates and comes after the short pair, which is therefore written
  // even when it is not used. An origin of 40, -35 gives 0, 0, the set flag, then both values
  // through coordinate().
  const bool far = f.origin_x < -30 || f.origin_x > 30 || f.origin_y < -30 || f.origin_y > 30;
  out.in_range(-30, 30, far ? 0 : f.origin_x);
  out.in_range(-30, 30, far ? 0 : f.origin_y);
  out.boolean(far);
  if (far) {
    coordinate(out, f.origin_x);
    coordinate(out, f.origin_y);
  }
  out.boolean(f.clip);
  // The four edges are written even without a clip, and each must lie in -5..30.
  for (std::int32_t v : f.clip_rect)
    out.in_range(-5, 30, v);
  ok = out.reads_back();
  return out.bytes();
}

}  // namespace

// Each figure is judged by whether its bytes read back, not by drawing it. Names must differ,
// since add() overwrites a file of the same name.
void write_shape_seeds(SeedCorpus& corpus) {
  const FigureSeed figures[] = {
      {.name = "line", .op = kLine, .points = {{1, 2}, {20, 13}}},
      {.name = "line_wide_dashed",
       .op = kLine,
       .points = {{-3, 5}, {30, 9}},
       .width = 4,
       .dashes = {3, 2, 1, 2}},
      {.name = "line_far_off",
       .op = kLine,
       .points = {{-100000, 7}, {2000000, 9}},
       .dashes = {2, 2}},
      {.name = "polyline_corners",
       .op = kPolyline,
       .points = {{1, 1}, {20, 3}, {5, 15}, {22, 16}, {2, 9}}},
      {.name = "polyline_wide",
       .op = kPolyline,
       .points = {{2, 2}, {20, 2}, {20, 14}, {2, 14}},
       .width = 5},
      {.name = "arc", .op = kArc, .points = {{12, 9}, {20, 2}, {1, 12}}, .rx = 10, .ry = 7},
      {.name = "arc_wide_dashed",
       .op = kArc,
       .points = {{12, 9}, {2, 2}, {20, 16}},
       .rx = 8,
       .ry = 8,
       .width = 3,
       .dashes = {4, 1}},
      {.name = "ellipse", .op = kEllipse, .points = {{12, 9}}, .rx = 9, .ry = 6, .hatch = 2},
      {.name = "circle_wide",
       .op = kEllipse,
       .points = {{11, 8}},
       .rx = 7,
       .ry = 7,
       .width = 4,
       .origin_x = 2,
       .origin_y = -1},
      {.name = "ellipse_clipped",
       .op = kEllipse,
       .points = {{12, 9}},
       .rx = 15,
       .ry = 11,
       .hatch = 5,
       .clip = true,
       .clip_rect = {3, 2, 20, 15}},
      {.name = "pie",
       .op = kPie,
       .points = {{12, 9}, {22, 9}, {12, 0}},
       .rx = 10,
       .ry = 8,
       .hatch = 3},
      {.name = "pie_wide",
       .op = kPie,
       .points = {{12, 9}, {0, 9}, {12, 17}},
       .rx = 9,
       .ry = 6,
       .width = 3},
      {.name = "polygon", .op = kPolygon, .points = {{2, 2}, {21, 4}, {11, 16}}, .hatch = 1},
      {.name = "polygon_crossed_far_origin",
       .op = kPolygon,
       .points = {{1, 1}, {22, 16}, {22, 1}, {1, 16}, {12, 0}},
       .width = 2,
       .dashes = {2, 1, 1, 1},
       .origin_x = 40,
       .origin_y = -35},
      {.name = "rectangle", .op = kRectangle, .points = {{3, 2}, {19, 14}}, .hatch = 4},
      {.name = "rectangle_wide_clipped",
       .op = kRectangle,
       .points = {{-2, -3}, {30, 25}},
       .width = 6,
       .origin_x = -4,
       .origin_y = 3,
       .clip = true,
       .clip_rect = {-5, 0, 18, 30}},
  };
  for (const FigureSeed& f : figures) {
    bool reads_back = false;
    // This stays a statement of its own: within the call to add(), reads_back could be evaluated
    // before encode() has set it.
    const std::vector<std::uint8_t> bytes = encode(f, reads_back);
    corpus.add("raster_shapes_fuzzer", f.name, bytes, reads_back);
  }
}

}  // namespace rastelle::fuzz
