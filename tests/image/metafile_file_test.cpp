// Metafile files through readimagefile in a headless window: drawn into the call's rectangle
// with the viewport's origin and clip, pixel for pixel as the player draws the same picture
// into a copy of the page; damaged files leave the page as it was.
#include <graphics.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/metafile/metafile.h"
#include "metafile_writer.h"
#include "runtime/drawing_frame.h"
#include "support/headless_window.h"

namespace rastelle::image {
namespace {

using testing::EmfWriter;
using testing::WmfWriter;

class MetafileFileTest : public rastelle::testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    char pattern[] = "/tmp/rastelle-metafile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    std::filesystem::remove_all(folder_);
  }

  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = folder_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }

  // The active page's pixels, colour bytes only.
  static std::vector<raster::Pixel> page_pixels() {
    DrawingFrame frame;
    const raster::Surface& s = *frame.page().surface;
    std::vector<raster::Pixel> out(s.data(), s.data() + s.width() * s.height());
    for (auto& p : out)
      p &= 0xFFFFFF;
    return out;
  }

  // What the player draws into a copy of the active page (its origin and clip) for the target.
  static std::vector<raster::Pixel> played(const std::vector<std::uint8_t>& bytes,
                                           raster::Rect target) {
    const auto picture = read_metafile(bytes);
    EXPECT_NE(picture, nullptr);
    DrawingFrame frame;
    raster::DeviceContext dc = frame.page();
    raster::Surface copy;
    copy.allocate(dc.surface->width(), dc.surface->height());
    std::copy(dc.surface->data(), dc.surface->data() + copy.width() * copy.height(), copy.data());
    dc.surface = &copy;
    if (picture) play_metafile(*picture, dc, target);
    std::vector<raster::Pixel> out(copy.data(), copy.data() + copy.width() * copy.height());
    for (auto& p : out)
      p &= 0xFFFFFF;
    return out;
  }

  std::filesystem::path folder_;
};

std::vector<std::uint8_t> sample_wmf() {
  WmfWriter w;
  return w.placeable(0, 0, 50, 40)
      .pen(0, 1, 0x0000FF)
      .brush(0, 0xFF0000)
      .select(0)
      .select(1)
      .rectangle(0, 0, 50, 40)
      .ellipse(10, 5, 40, 35)
      .text_color(0xFFFFFF)
      .bk_mode(1)
      .text_out(12, 15, "Wmf")
      .bytes();
}

std::vector<std::uint8_t> sample_emf() {
  EmfWriter e(0, 0, 490, 390);
  return e.pen(1, 0, 1, 0x00FF00)
      .brush(2, 0, 0x00FFFF)
      .select(1)
      .select(2)
      .rectangle(0, 0, 50, 40)
      .polygon16({{25, 2}, {48, 38}, {2, 38}})
      .bytes();
}

TEST_F(MetafileFileTest, ReadImageFileDrawsMetafilesAsThePlayerDoes) {
  ASSERT_GE(initwindow(160, 120, "metafiles"), 0);
  setviewport(5, 6, 140, 100, 1);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {{"picture.wmf", sample_wmf()}, {"picture.emf", sample_emf()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cleardevice();
    const std::string path = write(c.name, c.bytes);
    // 100 x 80 from (10, 10) of the viewport; the viewport's clip cuts its right edge.
    const auto expected = played(c.bytes, raster::Rect{10, 10, 110, 90});
    readimagefile(path.c_str(), 10, 10, 109, 89);
    const auto pixels = page_pixels();
    EXPECT_EQ(pixels, expected);
    // The frame's outline lands on the rectangle's corner, shifted by the viewport's origin.
    EXPECT_NE(pixels[static_cast<std::size_t>((10 + 6) * 160 + 10 + 5)], 0u);
    EXPECT_EQ(pixels[static_cast<std::size_t>((9 + 6) * 160 + 9 + 5)], 0u);
  }
}

TEST_F(MetafileFileTest, ReversedCornersAndOnePixelTargets) {
  ASSERT_GE(initwindow(64, 64, "corners"), 0);
  const auto bytes = sample_emf();
  const std::string path = write("picture.emf", bytes);
  // Reversed corners: the rectangle still starts at (left, top), |right - left| + 1 wide.
  const auto expected = played(bytes, raster::Rect{40, 30, 61, 51});
  readimagefile(path.c_str(), 40, 30, 20, 10);
  EXPECT_EQ(page_pixels(), expected);
  cleardevice();
  const auto one = played(bytes, raster::Rect{3, 3, 4, 4});
  readimagefile(path.c_str(), 3, 3, 3, 3);
  EXPECT_EQ(page_pixels(), one);
}

TEST_F(MetafileFileTest, DamagedMetafilesLeaveThePageAsItWas) {
  ASSERT_GE(initwindow(64, 48, "damaged"), 0);
  setfillstyle(SOLID_FILL, 9);
  bar(0, 0, 63, 47);
  const auto before = page_pixels();
  auto cut = sample_wmf();
  cut.resize(cut.size() - 7);  // the end record and a byte of the last drawing record go
  readimagefile(write("cut.wmf", cut).c_str(), 0, 0, 63, 47);
  auto header_only = sample_emf();
  header_only.resize(88);
  readimagefile(write("empty.emf", header_only).c_str(), 0, 0, 63, 47);
  EXPECT_EQ(page_pixels(), before);
}

// The inputs with which the enhanced-metafile fuzzer found the player adding box coordinates in
// int: pies inside a path (and one under a sheared world transform) whose boxes lie at the ends
// of the 32-bit range. They are kept among the fuzzer's seeds; under the sanitizers an overflow
// ends the test.
TEST_F(MetafileFileTest, PiesWithBoxesAtTheEndsOfTheIntegerRangeArePlayed) {
  ASSERT_GE(initwindow(64, 48, "limits"), 0);
  const std::filesystem::path seeds =
      std::filesystem::path(RASTELLE_SOURCE_DIR) / "fuzz/seeds/emf_metafile_fuzzer";
  int played_files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    if (entry.path().filename().string().rfind("pie_", 0) != 0) continue;
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    cleardevice();
    const auto expected = played(bytes, raster::Rect{0, 0, 64, 48});
    readimagefile(entry.path().c_str(), 0, 0, 63, 47);
    EXPECT_EQ(page_pixels(), expected);
    ++played_files;
  }
  EXPECT_EQ(played_files, 5);
}

}  // namespace
}  // namespace rastelle::image
