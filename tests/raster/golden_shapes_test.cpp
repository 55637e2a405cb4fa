// Golden checksums of the raster layer's drawing: ranges of seeds, each seed a scene of random
// figures (strokes of every width and dash, filled shapes with solid, hatched and pattern
// brushes, both raster operations, origins, clip rectangles, flood fills) drawn on one canvas.
// A change to any pixel any figure writes changes the range's checksum; the failing range
// names the seeds to look at. Both the fast paths and the general path must give the golden
// value.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "platform/raster/draw.h"
#include "support/raster_canvas.h"

namespace rastelle::raster::testing {
namespace {

constexpr int kWidth = 96, kHeight = 72;
constexpr int kFiguresPerScene = 8;
constexpr std::uint32_t kSeedsPerRange = 64;

// Draws from the seed's stream. The standard distributions differ between libraries, so
// numbers are mapped to ranges here.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : rng_(seed) {}
  int in(int low, int high) {  // low..high, both included
    return low + static_cast<int>(rng_() % static_cast<std::uint32_t>(high - low + 1));
  }
  bool coin() { return (rng_() & 1) != 0; }
  Pixel colour() { return rng_() & 0x00FFFFFF; }
  Point point() { return Point{in(-20, kWidth + 20), in(-20, kHeight + 20)}; }

 private:
  std::mt19937 rng_;
};

Pen random_pen(Dice& d) {
  Pen pen;
  pen.width = d.in(0, 6);
  pen.color = d.colour();
  if (d.in(0, 2) == 0) {
    pen.dash.count = static_cast<std::uint32_t>(d.in(1, 6));
    for (std::uint32_t i = 0; i < pen.dash.count; ++i)
      pen.dash.entries[i] = static_cast<std::uint32_t>(d.in(0, 7));
  }
  return pen;
}

Brush random_brush(Dice& d) {
  switch (d.in(0, 2)) {
    case 0:
      return Brush::solid(d.colour());
    case 1: {
      // One draw per statement: the order in which a call's arguments are worked out differs
      // between compilers.
      const auto hatch = static_cast<Hatch>(d.in(0, 5));
      return Brush::hatched(hatch, d.colour());
    }
    default: {
      std::array<std::uint8_t, 8> rows{};
      for (auto& row : rows)
        row = static_cast<std::uint8_t>(d.in(0, 255));
      return Brush::patterned(rows);
    }
  }
}

void draw_figure(DeviceContext& dc, Dice& d) {
  dc.pen = random_pen(d);
  dc.brush = random_brush(d);
  dc.text_color = d.colour();
  dc.background_color = d.colour();
  dc.rop = d.in(0, 3) == 0 ? LineRop::kXor : LineRop::kCopy;
  dc.origin = d.coin() ? Point{} : Point{d.in(-10, 10), d.in(-10, 10)};
  dc.has_clip = d.in(0, 3) == 0;
  dc.clip = Rect{d.in(0, 40), d.in(0, 30), d.in(40, kWidth), d.in(30, kHeight)};
  std::vector<Point> points(static_cast<std::size_t>(d.in(2, 7)));
  for (Point& p : points)
    p = d.point();
  const Point centre = d.point();
  const std::int32_t rx = d.in(0, 40), ry = d.coin() ? rx : d.in(0, 40);
  switch (d.in(0, 9)) {
    case 0:
      move_to(dc, points[0]);
      line_to(dc, points[1]);
      break;
    case 1:
      polyline(dc, points.data(), points.size());
      break;
    case 2:
      arc(dc, centre, rx, ry, points[0], points[1]);
      break;
    case 3:
      ellipse(dc, centre, rx, ry);
      break;
    case 4:
      pie(dc, centre, rx, ry, points[0], points[1]);
      break;
    case 5:
      polygon(dc, points.data(), points.size());
      break;
    case 6:
      rectangle(dc, points[0], points[1]);
      break;
    case 7:
      fill_rect(dc, Rect{points[0].x, points[0].y, points[1].x, points[1].y}, dc.brush);
      break;
    case 8:
      set_pixel(dc, points[0], dc.pen.color);
      break;
    default:
      flood_fill(dc, centre, dc.pen.color);
      break;
  }
}

// FNV-1a over the canvas of every scene of the range, scene after scene.
std::uint64_t range_checksum(std::uint32_t first_seed) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::uint32_t seed = first_seed; seed < first_seed + kSeedsPerRange; ++seed) {
    Canvas canvas(kWidth, kHeight, (seed * 2654435761u) & 0x00FFFFFF);
    Dice dice(seed);
    for (int i = 0; i < kFiguresPerScene; ++i)
      draw_figure(canvas.dc, dice);
    for (Pixel p : canvas.pixels()) {
      for (int byte = 0; byte < 4; ++byte) {
        hash ^= (p >> (8 * byte)) & 0xFF;
        hash *= 1099511628211ull;
      }
    }
  }
  return hash;
}

struct GoldenRange {
  std::uint32_t first_seed;
  std::uint64_t checksum;
  friend void PrintTo(const GoldenRange& r, std::ostream* out) {
    *out << "seeds " << r.first_seed << ".." << r.first_seed + kSeedsPerRange - 1;
  }
};

class GoldenShapes : public ::testing::TestWithParam<GoldenRange> {};

TEST_P(GoldenShapes, RangeDrawsItsGoldenPixels) {
  const GoldenRange range = GetParam();
  for (bool fast : {true, false}) {
    const FastPathSetting setting(fast);
    EXPECT_EQ(range_checksum(range.first_seed), range.checksum)
        << "seeds " << range.first_seed << ".." << range.first_seed + kSeedsPerRange - 1
        << (fast ? " with" : " without") << " the fast paths";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GoldenShapes,
                         ::testing::Values(GoldenRange{0, 0x2fdc275cf2672416ull},
                                           GoldenRange{64, 0xd6805a62fa289850ull},
                                           GoldenRange{128, 0xe7ab3d0ce43c22c6ull},
                                           GoldenRange{192, 0xc290a107ff1b830bull},
                                           GoldenRange{256, 0x48ad733f328367ceull},
                                           GoldenRange{320, 0xf745312b0857101dull},
                                           GoldenRange{384, 0xadf944b916440c4aull},
                                           GoldenRange{448, 0x472b1cc2adc93b37ull}));

}  // namespace
}  // namespace rastelle::raster::testing
