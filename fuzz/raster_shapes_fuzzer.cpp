// Pen strokes and shapes with arbitrary coordinates, radii, widths and dash patterns. Checks
// that every figure writes each pixel once (a second XOR restores the page) and that the fast
// paths agree with the general path; any crash, hang or sanitizer report is a finding.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/raster/draw.h"
#include "platform/raster/fast_paths.h"

namespace {

using namespace rastelle::raster;

constexpr int kWidth = 24, kHeight = 18;

struct Figure {
  int op = 0;
  std::vector<Point> points;
  std::int32_t rx = 0, ry = 0;
  Pen pen;
  Brush brush;
  Point origin;
  bool has_clip = false;
  Rect clip;
};

// Mostly small values near the page, sometimes anything at all.
std::int32_t coordinate(FuzzedDataProvider& in) {
  // The small range runs past all four edges of the 24 x 18 page, so figures get cut off on every
  // side; the other branch can reach the int32 limits.
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int32_t>(-40, 60)
                          : in.ConsumeIntegral<std::int32_t>();
}

// Once the input runs out, the provider gives the lowest value of each range, so empty input still
// makes a figure: op 0 with one point at the int32 minimum.
Figure read_figure(FuzzedDataProvider& in) {
  Figure f;
  f.op = in.ConsumeIntegralInRange(0, 6);
  // At least one point, because draw takes front() and back() without checking.
  const int n = in.ConsumeIntegralInRange(1, 8);
  for (int i = 0; i < n; ++i)
    f.points.push_back({coordinate(in), coordinate(in)});
  f.rx = coordinate(in);
  f.ry = in.ConsumeBool() ? f.rx : coordinate(in);
  f.pen.width = in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, 9) : in.ConsumeIntegral<int>();
  f.pen.color = in.ConsumeIntegral<std::uint32_t>() & 0x00FFFFFF;
  f.pen.dash.count = in.ConsumeIntegralInRange<std::uint32_t>(0, 20);
  // Every entry is filled, even those past count, so changing count alone does not shift the input
  // that the brush, origin and clip are read from.
  for (std::uint32_t& e : f.pen.dash.entries)
    e = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::uint32_t>(0, 9)
                         : in.ConsumeIntegral<std::uint32_t>();
  f.brush = in.ConsumeBool()
                ? Brush::solid(in.ConsumeIntegral<std::uint32_t>() & 0x00FFFFFF)
                : Brush::hatched(static_cast<Hatch>(in.ConsumeIntegralInRange(0, 5)), 0x00123456);
  f.origin = {in.ConsumeIntegralInRange(-30, 30), in.ConsumeIntegralInRange(-30, 30)};
  if (in.ConsumeBool()) f.origin = {coordinate(in), coordinate(in)};
  f.has_clip = in.ConsumeBool();
  // The four values are independent, so the clip can be empty, inverted or partly off the page.
  f.clip = {in.ConsumeIntegralInRange(-5, 30), in.ConsumeIntegralInRange(-5, 30),
            in.ConsumeIntegralInRange(-5, 30), in.ConsumeIntegralInRange(-5, 30)};
  return f;
}

// Sets everything from the figure except dc.rop, which stays as the caller left it.
void draw(DeviceContext& dc, const Figure& f) {
  dc.pen = f.pen;
  dc.brush = f.brush;
  dc.origin = f.origin;
  dc.has_clip = f.has_clip;
  dc.clip = f.clip;
  // With a single point, p and q are the same.
  const Point p = f.points.front(), q = f.points.back();
  switch (f.op) {
    case 0:
      move_to(dc, p);
      line_to(dc, q);
      break;
    case 1:
      polyline(dc, f.points.data(), f.points.size());
      break;
    case 2:
      // The middle point is index n / 2: of 8 points the fifth, of 2 points q itself, of 1 point
      // p.
      arc(dc, p, f.rx, f.ry, q, f.points[f.points.size() / 2]);
      break;
    case 3:
      ellipse(dc, p, f.rx, f.ry);
      break;
    case 4:
      pie(dc, p, f.rx, f.ry, q, f.points[f.points.size() / 2]);
      break;
    case 5:
      polygon(dc, f.points.data(), f.points.size());
      break;
    // Only op 6 gets here, since read_figure keeps op within 0 to 6.
    default:
      rectangle(dc, p, q);
      break;
  }
}

// dc points at the surface in the same object, so a copied or moved Page would still refer to the
// old one.
struct Page {
  Surface surface;
  DeviceContext dc;
  explicit Page(const std::vector<Pixel>& fill) {
    surface.allocate(kWidth, kHeight);
    std::memcpy(surface.data(), fill.data(), fill.size() * sizeof(Pixel));
    dc.surface = &surface;
  }
  bool same(const Page& other) const {
    return std::memcmp(surface.data(), other.surface.data(), kWidth * kHeight * sizeof(Pixel)) == 0;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const Figure figure = read_figure(in);
  std::vector<Pixel> background(kWidth * kHeight);
  // Varied colours with a zero top byte: pixel 0 is 0, pixel 1 is 0x3779B1.
  for (std::size_t i = 0; i < background.size(); ++i)
    background[i] = static_cast<Pixel>(i * 2654435761u) & 0x00FFFFFF;

  for (bool fast : {true, false}) {
    set_fast_paths_enabled(fast);
    Page twice(background), original(background);
    twice.dc.rop = LineRop::kXor;
    draw(twice.dc, figure);
    draw(twice.dc, figure);
    if (!twice.same(original)) std::abort();  // a pixel was written twice
  }
  // Both pages start from the same background and keep the default rop.
  Page fast_copy(background), general_copy(background);
  // The loop above ends with the fast paths off.
  set_fast_paths_enabled(true);
  draw(fast_copy.dc, figure);
  set_fast_paths_enabled(false);
  draw(general_copy.dc, figure);
  set_fast_paths_enabled(true);
  if (!fast_copy.same(general_copy)) std::abort();
  return 0;
}
