// Wide strokes of very long paths take memory bounded by the page: a drawpoly of 200,000 points
// with THICK_WIDTH, and an enhanced metafile holding one Polyline16 record of as many points
// drawn by a wide pen, each drawn whole in a child process whose address space is capped 64 MiB
// above what it uses before the call (gathering every segment's spans before painting took
// 1.6 GB).
#include <graphics.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "image/metafile_writer.h"
#include "support/address_space.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPoints = 200000;
constexpr rlim_t kHeadroom = rlim_t{64} << 20;

std::vector<std::pair<int, int>> random_path() {
  std::mt19937 rng(11);
  std::vector<std::pair<int, int>> points(kPoints);
  for (auto& [x, y] : points) {
    x = static_cast<int>(rng() % kWidth);
    y = static_cast<int>(rng() % kHeight);
  }
  return points;
}

// Exit status 0 when every 997th point of the path lies under the pen's colour.
[[noreturn]] void exit_with_the_points_painted(const std::vector<std::pair<int, int>>& points,
                                               raster::Pixel colour) {
  for (std::size_t i = 0; i < points.size(); i += 997)
    if ((page_pixel(0, points[i].first, points[i].second) & 0xFFFFFF) != colour) std::_Exit(1);
  std::_Exit(0);
}

void drawpoly_under_a_limit() {
  if (initwindow(kWidth, kHeight, "drawpoly") < 0) std::_Exit(3);
  const auto path = random_path();
  std::vector<int> pairs;
  for (const auto& [x, y] : path)
    pairs.insert(pairs.end(), {x, y});
  setcolor(COLOR(255, 0, 0));
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  limit_address_space(kHeadroom);
  drawpoly(kPoints, pairs.data());
  exit_with_the_points_painted(path, 0xFF0000);
}

void metafile_polyline_under_a_limit(const std::string& file) {
  if (initwindow(kWidth, kHeight, "metafile") < 0) std::_Exit(3);
  limit_address_space(kHeadroom);
  readimagefile(file.c_str(), 0, 0, kWidth - 1, kHeight - 1);
  exit_with_the_points_painted(random_path(), 0xFF0000);
}

class StrokeMemoryTest : public AddressLimitTest<HeadlessTest> {};

TEST_F(StrokeMemoryTest, DrawpolyOfManyPointsWithAThickPen) {
  EXPECT_EXIT(drawpoly_under_a_limit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(StrokeMemoryTest, MetafilePolylineOfManyPointsWithAWidePen) {
  // The frame is 1024 x 768 reference pixels (10 per millimetre): the picture is drawn 1:1.
  image::testing::EmfWriter emf(0, 0, (kWidth - 1) * 10, (kHeight - 1) * 10);
  const std::string file = ::testing::TempDir() + "polyline.emf";
  const auto bytes = emf.pen(1, 0, 9, 0x0000FF).select(1).polyline16(random_path()).bytes();
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EXIT(metafile_polyline_under_a_limit(file), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rastelle::testing
