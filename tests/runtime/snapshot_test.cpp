// RASTELLE_SNAPSHOT: the screen picture written when a window is taken down or at exit.
#include <graphics.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

std::vector<unsigned char> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The 0x00RRGGBB colour of pixel (x, y) of a 24-bit bottom-up BMP.
std::uint32_t bmp_pixel(const std::vector<unsigned char>& b, int x, int y) {
  const std::uint32_t width = le32(b, 18), height = le32(b, 22), offset = le32(b, 10);
  const std::size_t row = (width * 3 + 3) & ~3u;
  const std::size_t at = offset + (height - 1 - y) * row + x * 3;
  return b[at + 2] << 16 | b[at + 1] << 8 | b[at];
}

using WindowSnapshotTest = HeadlessTest;

TEST_F(WindowSnapshotTest, ClosingAWindowWritesItsScreenPicture) {
  const std::string pattern = ::testing::TempDir() + "rastelle_snap_%d_%d.bmp";
  setenv("RASTELLE_SNAPSHOT", pattern.c_str(), 1);
  const int w = initwindow(13, 7, "snap");
  draw_pixel(12, 6, 0x00123456);
  draw_pixel(0, 0, 0x00abcdef);
  setactivepage(1);
  draw_pixel(5, 5, 0x00ffffff);  // a hidden page is not what the user sees
  closegraph(w);
  const std::string n = std::to_string(w);
  const std::string path = ::testing::TempDir() + "rastelle_snap_" + n + "_" + n + ".bmp";
  const auto bmp = read_file(path);
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(le32(bmp, 2), bmp.size());
  EXPECT_EQ(le32(bmp, 18), 13u);
  EXPECT_EQ(le32(bmp, 22), 7u);
  EXPECT_EQ(bmp.size(), 54u + 7 * 40);  // rows padded to 4 bytes
  EXPECT_EQ(bmp_pixel(bmp, 12, 6), 0x123456u);
  EXPECT_EQ(bmp_pixel(bmp, 0, 0), 0xabcdefu);
  EXPECT_EQ(bmp_pixel(bmp, 5, 5), 0u);
  std::remove(path.c_str());
}

TEST_F(WindowSnapshotTest, PngNamesGivePng) {
  const std::string path = ::testing::TempDir() + "rastelle_snap.PNG";
  setenv("RASTELLE_SNAPSHOT", path.c_str(), 1);
  closegraph(initwindow(31, 17, "png"));
  const auto png = read_file(path);
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_EQ(png[16] << 24 | png[17] << 16 | png[18] << 8 | png[19], 31);  // IHDR width
  EXPECT_EQ(png[20] << 24 | png[21] << 16 | png[22] << 8 | png[23], 17);
  std::remove(path.c_str());
}

TEST_F(WindowSnapshotTest, AnUnwritablePathIsReportedAndTheWindowStillCloses) {
  setenv("RASTELLE_SNAPSHOT", "/nonexistent-dir/snap.bmp", 1);
  const int w = initwindow(10, 10, "unwritable");
  ::testing::internal::CaptureStderr();
  closegraph(w);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write /nonexistent-dir/snap.bmp"), std::string::npos) << err;
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
}

// Writes the snapshot of a 100 x 100 window of noise under a 4 KiB file-size limit (as a full disk
// would stop it part way) and ends with status 0 when the earlier picture survived, untouched and
// with nothing left beside it, and the failure was reported.
void snapshot_over_a_file_size_limit(const std::string& folder, const std::string& path) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  setenv("RASTELLE_SNAPSHOT", path.c_str(), 1);
  const int w = initwindow(100, 100, "limited");
  // Noise, so that a PNG of it is as large as the BMP (well above the limit).
  std::uint32_t noise = 12345;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      noise = noise * 1103515245u + 12345u;
      draw_pixel(x, y, noise >> 8);
    }
  }
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{4096, 4096};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
  ::testing::internal::CaptureStderr();
  closegraph(w);
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (err.find("cannot write " + path) == std::string::npos) std::_Exit(3);
  if (read_file(path) != std::vector<unsigned char>(100, 'o')) std::_Exit(4);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder))
    ++entries;
  std::_Exit(entries == 1 ? 0 : 5);
}

TEST_F(WindowSnapshotTest, AFailedSnapshotLeavesTheEarlierPicture) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child, which runs this test body again up to the death test, shares the test's scratch
  // folder and so finds the same folder here.
  const std::string folder = ::testing::TempDir() + "limit";
  std::filesystem::create_directories(folder);
  for (const std::string name : {"old.bmp", "old.png"}) {
    const std::string path = folder + "/" + name;
    {
      std::ofstream out(path, std::ios::binary);
      out << std::string(100, 'o');
    }
    EXPECT_EXIT(snapshot_over_a_file_size_limit(folder, path), ::testing::ExitedWithCode(0), "")
        << name;
    std::remove(path.c_str());
  }
  std::filesystem::remove_all(folder);
}

TEST_F(WindowSnapshotTest, ASnapshotThroughALinkToANewFileMakesTheFile) {
  const std::string folder = ::testing::TempDir() + "link";
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink("made.bmp", folder + "/link.bmp");
  setenv("RASTELLE_SNAPSHOT", (folder + "/link.bmp").c_str(), 1);
  closegraph(initwindow(5, 5, "link"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder + "/link.bmp"));
  EXPECT_EQ(read_file(folder + "/made.bmp").size(), 54u + 5 * 16);
  std::filesystem::remove_all(folder);
}

void draw_then_exit(const std::string& pattern) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  setenv("RASTELLE_SNAPSHOT", pattern.c_str(), 1);
  initwindow(8, 8, "exit");
  draw_pixel(7, 7, 0x00ff8000);
  std::exit(0);  // the pending repaint still reaches the snapshot
}

TEST_F(WindowSnapshotTest, ExitWritesTheOpenWindows) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string pattern = ::testing::TempDir() + "rastelle_exit_snap_%d.bmp";
  EXPECT_EXIT(draw_then_exit(pattern), ::testing::ExitedWithCode(0), "");
  // The child's first window has the child's first number: the lowest file found.
  bool found = false;
  for (int n = 0; n < 64 && !found; ++n) {
    const std::string path =
        ::testing::TempDir() + "rastelle_exit_snap_" + std::to_string(n) + ".bmp";
    const auto bmp = read_file(path);
    if (bmp.size() < 54) continue;
    found = true;
    EXPECT_EQ(bmp_pixel(bmp, 7, 7), 0xff8000u);
    std::remove(path.c_str());
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace rastelle::testing
