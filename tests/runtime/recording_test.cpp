// RASTELLE_RECORD: what a window shows, recorded frame by frame and written as an animated GIF.
#include <dirent.h>
#include <graphics.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "gif_frames.h"
#include "runtime/recording/colour_quantiser.h"
#include "runtime/recording/gif_recorder.h"
#include "runtime/recording/window_recording.h"
#include "runtime/screen_picture.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

using recording::Clock;
using recording::GifRecorder;
using recording::RecordingLimits;

// Times are made up and handed to the recorder, so a test can cover minutes without sleeping. The
// added hour keeps at_ms(0) distinct from a default-constructed time point.
Clock::time_point at_ms(std::int64_t ms) {
  return Clock::time_point{} + std::chrono::hours(1) + std::chrono::milliseconds(ms);
}

// The process id in the name keeps test processes running at the same time from overwriting each
// other's files.
std::string temp_path(const std::string& name) {
  return ::testing::TempDir() + "rastelle_rec_" + std::to_string(getpid()) + "_" + name;
}

// The picture as the recording must show it: 0x00RRGGBB, the fourth byte dropped.
std::vector<std::uint32_t> colours_of(const raster::Surface& s) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(s.width()) * s.height());
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      out[static_cast<std::size_t>(y) * s.width() + x] = s.row(y)[x] & 0x00FFFFFFu;
  return out;
}

// Returns the bare names that begin with the prefix, in whatever order readdir gives them. A
// folder that cannot be opened yields an empty list, the same as a folder without a match.
std::vector<std::string> files_in(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir))
      if (std::string(e->d_name).rfind(prefix, 0) == 0) names.push_back(e->d_name);
    closedir(dir);
  }
  return names;
}

// Drives a GifRecorder directly, with one 40 x 30 picture that the tests change between presents.
// The picture keeps its pixels from one show to the next, so a test sets just what should differ.
class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(picture.allocate(40, 30)); }
  // The result of remove is ignored because some tests end without a file at this path.
  void TearDown() override { std::remove(path.c_str()); }
  void set(int x, int y, raster::Pixel p) { picture.row(y)[x] = p; }
  // Reports the whole picture as damaged whatever was changed, so a smaller frame in the file
  // proves that the recorder compared the pixels itself.
  void show(GifRecorder& r, std::int64_t ms) { r.present(picture, picture.bounds(), at_ms(ms)); }
  // The time given here ends the last frame, which has no later present to end it. A failed finish
  // is recorded without stopping the test, so callers check movie.ok before they look at frames.
  GifMovie finish(GifRecorder& r, std::int64_t ms) {
    std::string error;
    EXPECT_TRUE(r.finish(path, at_ms(ms), error)) << error;
    return read_gif(path);
  }
  raster::Surface picture;
  std::string path = temp_path("unit.gif");
};

TEST_F(RecorderTest, FramesCarryTheChangedRectangleOnlyAndReplayExactly) {
  GifRecorder r(40, 30, {});
  show(r, 0);  // black
  const auto first = colours_of(picture);
  set(5, 6, 0x00FF0000);
  set(10, 8, 0x0000FF00);
  show(r, 100);  // the whole window reported, two pixels changed
  const auto second = colours_of(picture);
  // The fourth byte of every pixel changes and one pixel's colour: only that pixel is a change.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      picture.row(y)[x] |= 0x5A000000u;
  set(20, 21, 0x7F123456);
  show(r, 250);
  const auto third = colours_of(picture);

  const GifMovie movie = finish(r, 400);
  ASSERT_TRUE(movie.ok);
  EXPECT_EQ(movie.width, 40);
  EXPECT_EQ(movie.height, 30);
  EXPECT_TRUE(movie.global_palette);
  ASSERT_EQ(movie.frames.size(), 3u);
  const GifFrame& f0 = movie.frames[0];
  EXPECT_EQ(std::vector<int>({f0.left, f0.top, f0.width, f0.height}),
            std::vector<int>({0, 0, 40, 30}));
  // The changed pixels (5, 6) and (10, 8) span columns 5 to 10 and rows 6 to 8, both ends
  // included, which makes 6 x 3.
  const GifFrame& f1 = movie.frames[1];
  EXPECT_EQ(std::vector<int>({f1.left, f1.top, f1.width, f1.height}),
            std::vector<int>({5, 6, 6, 3}));
  const GifFrame& f2 = movie.frames[2];
  EXPECT_EQ(std::vector<int>({f2.left, f2.top, f2.width, f2.height}),
            std::vector<int>({20, 21, 1, 1}));
  EXPECT_EQ(f0.picture, first);
  EXPECT_EQ(f1.picture, second);
  EXPECT_EQ(f2.picture, third);
  // Delays are in hundredths of a second: 0 to 100 ms gives 10, 100 to 250 ms gives 15, and 250 ms
  // to the finish at 400 ms gives 15.
  EXPECT_EQ(f0.delay, 10);
  EXPECT_EQ(f1.delay, 15);
  EXPECT_EQ(f2.delay, 15);
}

// The present at 105 ms replaces the picture of the frame begun at 100 ms but not its start. That
// frame then lasts through the unchanged presents at 200 and 260 ms until 300 ms, hence its delay
// of 20.
TEST_F(RecorderTest, IdenticalAndQuickPresentsMerge) {
  GifRecorder r(40, 30, {});
  show(r, 0);
  set(1, 1, 0x00FFFFFF);
  show(r, 100);
  set(2, 2, 0x00FFFFFF);  // 5 ms later: the same frame
  show(r, 105);
  const auto merged = colours_of(picture);
  show(r, 200);  // nothing changed: the frame before lasts longer
  show(r, 260);
  set(3, 3, 0x00808080);
  show(r, 300);
  const GifMovie movie = finish(r, 517);
  ASSERT_TRUE(movie.ok);
  ASSERT_EQ(movie.frames.size(), 3u);
  EXPECT_EQ(movie.frames[1].picture, merged);
  EXPECT_EQ(movie.frames[0].delay, 10);
  EXPECT_EQ(movie.frames[1].delay, 20);
  EXPECT_EQ(movie.frames[2].delay, 22);  // to the end, rounded to 10 ms
  EXPECT_EQ(movie.total_delay(), 52);
}

// Each step colours a pixel that was still black, so no present is dropped as unchanged and all
// 300 frames must appear. Delays of 3 throughout would add up to 900; the total reaches 1000 only
// if the rounding error is carried from frame to frame.
TEST_F(RecorderTest, DelaysNeverDriftFromTheClock) {
  // 300 frames 33.3 ms apart: rounding each delay alone would lose 3.3 ms a frame.
  GifRecorder r(40, 30, {});
  for (int k = 0; k < 300; ++k) {
    set(k % 40, (k / 40) % 30, 0x00010101u * static_cast<unsigned>(k % 200 + 1));
    r.present(picture, picture.bounds(), at_ms(0) + std::chrono::microseconds(33333 * k));
  }
  const GifMovie movie = finish(r, 10000);
  ASSERT_TRUE(movie.ok);
  EXPECT_EQ(movie.frames.size(), 300u);
  EXPECT_EQ(movie.total_delay(), 1000);
  for (const GifFrame& f : movie.frames)
    EXPECT_GE(f.delay, 2);
}

TEST(ColourQuantiserTest, FewColoursStayExactManyComeClose) {
  struct Case {
    int colours;
    int worst_error;
  };
  // Up to 256 colours must come back exactly; beyond that a channel may be off by at most 24. Each
  // colour is pushed twice with different fourth bytes, so the 256 case holds up to 512 distinct
  // words and can be exact only if that byte is ignored.
  for (const Case c : {Case{1, 0}, Case{200, 0}, Case{256, 0}, Case{257, 24}, Case{40000, 24}}) {
    std::vector<std::uint32_t> pixels;
    std::mt19937 random(7);
    for (int i = 0; i < c.colours; ++i) {
      // A smooth ramp for the many-colour cases: what photographs and gradients look like.
      const std::uint32_t r = static_cast<std::uint32_t>(i % 200),
                          g = static_cast<std::uint32_t>((i / 200) % 256);
      const std::uint32_t colour =
          c.colours <= 256 ? random() & 0x00FFFFFFu : r << 16 | g << 8 | ((r + g) / 2);
      pixels.push_back(colour | 0xAB000000u);  // the fourth byte does not count
      pixels.push_back(colour);
    }
    std::vector<std::uint8_t> indices;
    const std::vector<std::uint32_t> palette = recording::quantise(pixels, 256, indices);
    ASSERT_LE(palette.size(), 256u);
    ASSERT_EQ(indices.size(), pixels.size());
    int worst = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      // This has to stop the test on failure, because the index is used to read the palette just
      // below.
      ASSERT_LT(indices[i], palette.size());
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(static_cast<int>((pixels[i] >> shift) & 0xFF) -
                                         static_cast<int>((palette[indices[i]] >> shift) & 0xFF)));
    }
    EXPECT_LE(worst, c.worst_error) << c.colours << " colours";
  }
}

TEST_F(RecorderTest, PicturesOfManyColoursGetTheirOwnPalettes) {
  GifRecorder r(40, 30, {});
  std::vector<std::vector<std::uint32_t>> shown;
  for (int k = 0; k < 2; ++k) {
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x)
        set(x, y, static_cast<raster::Pixel>(x * 6 << 16 | (y * 8 + k) << 8 | ((x + y) * 3 + k)));
    show(r, k * 100);
    shown.push_back(colours_of(picture));
  }
  const GifMovie movie = finish(r, 300);
  ASSERT_TRUE(movie.ok);
  ASSERT_EQ(movie.frames.size(), 2u);
  // 2 x 1200 colours, 256 to each frame: the first frame's fill the file's table, the second
  // frame brings its own.
  EXPECT_FALSE(movie.frames[0].local_palette);
  EXPECT_TRUE(movie.frames[1].local_palette);
  for (std::size_t k = 0; k < 2; ++k) {
    int worst = 0;
    for (std::size_t i = 0; i < shown[k].size(); ++i)
      for (int shift : {0, 8, 16})
        worst = std::max(worst,
                         std::abs(static_cast<int>((shown[k][i] >> shift) & 0xFF) -
                                  static_cast<int>((movie.frames[k].picture[i] >> shift) & 0xFF)));
    EXPECT_LE(worst, 16) << "frame " << k;
  }
}

// The second frame starts at 500 ms and is cut off at the 1000 ms limit, giving 100 hundredths in
// total. Neither the present at 1200 ms nor the finish at 9000 ms may lengthen it.
TEST_F(RecorderTest, TheLengthLimitEndsTheRecording) {
  RecordingLimits limits;
  limits.length = std::chrono::milliseconds(1000);
  GifRecorder r(40, 30, limits);
  show(r, 0);
  set(0, 0, 0x00FFFFFF);
  show(r, 500);
  const auto last = colours_of(picture);
  set(1, 0, 0x00FFFFFF);
  show(r, 1200);  // too late
  EXPECT_NE(r.stop_reason().find("1 s"), std::string::npos) << r.stop_reason();
  const GifMovie movie = finish(r, 9000);
  ASSERT_TRUE(movie.ok);
  ASSERT_EQ(movie.frames.size(), 2u);
  EXPECT_EQ(movie.frames.back().picture, last);
  EXPECT_EQ(movie.total_delay(), 100);
}

// A GIF delay is a 16-bit count of hundredths, at most 65535. The 700 s pause is 70000, so it is
// split into 65535 and 4465; the last frame adds 100, which makes 70100. The limit of 2000 s keeps
// the length rule out of the way.
TEST_F(RecorderTest, PausesLongerThanAGifDelayGoOnInEmptyFrames) {
  RecordingLimits limits;
  limits.length = std::chrono::seconds(2000);
  GifRecorder r(40, 30, limits);
  show(r, 0);
  const auto before = colours_of(picture);
  set(7, 7, 0x00FF00FF);
  show(r, 700000);  // 700 s later: more than 655.35 s
  const auto after = colours_of(picture);
  const GifMovie movie = finish(r, 701000);
  ASSERT_TRUE(movie.ok);
  ASSERT_EQ(movie.frames.size(), 3u);
  EXPECT_EQ(movie.frames[0].delay, 65535);
  EXPECT_EQ(movie.frames[1].delay, 70000 - 65535);
  EXPECT_EQ(movie.frames[1].picture, before);  // the pause frame changes nothing
  EXPECT_EQ(movie.frames[2].picture, after);
  EXPECT_EQ(movie.total_delay(), 70100);
}

// The limit holds for frames that wait for their file and for frames written into it as they
// come; what was recorded before it is kept, complete.
TEST_F(RecorderTest, TheSizeLimitStopsRecordingAndKeepsWhatWasRecorded) {
  for (const bool started : {false, true}) {
    SCOPED_TRACE(started ? "file started first" : "file started at the end");
    RecordingLimits limits;
    limits.max_stored_bytes = 4096;
    GifRecorder r(40, 30, limits);
    std::string error;
    if (started) {
      ASSERT_TRUE(r.start_file(path, error)) << error;
    }
    std::mt19937 random(3);
    for (int k = 0; k < 50 && r.stop_reason().empty(); ++k) {
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
          set(x, y, random() % 16 * 0x00101010u);  // noise: compresses badly
      show(r, k * 100);
    }
    EXPECT_NE(r.stop_reason().find("size limit"), std::string::npos) << r.stop_reason();
    EXPECT_LE(r.stored_bytes(), 4096u);
    const GifMovie movie = finish(r, 10000);
    ASSERT_TRUE(movie.ok);
    EXPECT_GE(movie.frames.size(), 1u);
    if (started) {
      EXPECT_LE(std::filesystem::file_size(path), 4096u);
    }
    std::remove(path.c_str());
  }
}

TEST_F(RecorderTest, TheFileIsReplacedWholeAndWrittenOnce) {
  {
    std::ofstream old(path);
    old << "an older file";
  }
  GifRecorder r(40, 30, {});
  show(r, 0);
  std::string error;
  ASSERT_TRUE(r.finish(path, at_ms(50), error)) << error;
  EXPECT_TRUE(read_gif(path).ok);
  // No temporary file is left beside it.
  const std::string folder = ::testing::TempDir();
  // The path was built from the same folder string, so cutting off its length leaves the bare
  // name. The search goes by prefix, so a leftover whose name merely extends this one would be
  // listed as well.
  const std::string name = path.substr(folder.size());
  EXPECT_EQ(files_in(folder, name), std::vector<std::string>{name});
  // Finishing again writes nothing.
  std::remove(path.c_str());
  // False with an empty error means there was nothing left to write; a real failure also fills in
  // the error, as the next test checks.
  EXPECT_FALSE(r.finish(path, at_ms(60), error));
  EXPECT_TRUE(error.empty());
  EXPECT_FALSE(read_gif(path).ok);
}

TEST_F(RecorderTest, FailuresAreReportedAndLeaveNoFile) {
  {
    GifRecorder r(40, 30, {});
    show(r, 0);
    std::string error;
    EXPECT_FALSE(r.finish("/nonexistent-folder/rec.gif", at_ms(10), error));
    EXPECT_FALSE(error.empty());
  }
  {
    GifRecorder r(40, 30, {});  // nothing shown
    std::string error;
    EXPECT_FALSE(r.finish(path, at_ms(10), error));
    EXPECT_FALSE(error.empty());
  }
  {
    // A recorder without pixels can still be constructed and presented to; the problem surfaces in
    // usable() and in the error from finish.
    GifRecorder r(0, 0, {});
    EXPECT_FALSE(r.usable());
    r.present(picture, picture.bounds(), at_ms(0));
    std::string error;
    EXPECT_FALSE(r.finish(path, at_ms(10), error));
    EXPECT_NE(error.find("no pixels"), std::string::npos) << error;
  }
  {
    GifRecorder r(40, 30, {});  // a picture of another size is not this window's
    raster::Surface other;
    ASSERT_TRUE(other.allocate(41, 30));
    r.present(other, other.bounds(), at_ms(0));
    EXPECT_EQ(r.frame_count(), 0u);
  }
  EXPECT_FALSE(read_gif(path).ok);
}

class WindowRecordingTest : public HeadlessTest {
 protected:
  // The variables are set before a test opens its first window. The seconds setting is cleared so
  // that a value from the caller's environment cannot affect the recordings.
  void SetUp() override {
    HeadlessTest::SetUp();
    setenv("RASTELLE_RECORD", pattern.c_str(), 1);
    unsetenv("RASTELLE_RECORD_SECONDS");
  }
  // The base class closes the remaining windows first, while the pattern is still set, because a
  // recording is written when its window closes.
  void TearDown() override {
    HeadlessTest::TearDown();
    unsetenv("RASTELLE_RECORD");
  }
  // The %d stands for the window number; path_of builds the same name for a given window.
  std::string pattern = temp_path("window_%d.gif");
  std::string path_of(int window) { return temp_path("window_" + std::to_string(window) + ".gif"); }
};

TEST_F(WindowRecordingTest, APaletteAnimationIsRecordedExactly) {
  const int w = initwindow(64, 32, "palette");
  for (int c = 0; c < 16; ++c) {
    setfillstyle(SOLID_FILL, c);
    bar(c * 4, 0, c * 4 + 4, 32);
  }
  // Each step rotates the sixteen entries by one colour; each is shown for 40 ms.
  std::vector<std::vector<std::uint32_t>> shown;
  for (int step = 0; step < 8; ++step) {
    if (step > 0) {
      palettetype p;
      getpalette(&p);
      // Entry 0 stays as it is: entries 1 to 14 take the colour of the next one and entry 15 takes
      // the old entry 1. The bars are not redrawn, so the picture changes through the palette
      // alone.
      const signed char first = p.colors[1];
      for (int i = 1; i < 15; ++i)
        p.colors[i] = p.colors[i + 1];
      p.colors[15] = first;
      setallpalette(&p);
    }
    raster::Surface now;
    ASSERT_TRUE(read_screen_picture(w, now));
    shown.push_back(colours_of(now));
    // Presents that follow within a few milliseconds merge into one frame, so without this pause a
    // step could vanish from the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  closegraph(w);

  const GifMovie movie = read_gif(path_of(w));
  std::remove(path_of(w).c_str());
  ASSERT_TRUE(movie.ok);
  EXPECT_TRUE(movie.global_palette);
  // Opening the window and drawing the bars may add frames ahead of the steps, so the count is a
  // lower bound. It also keeps the unsigned subtraction below from wrapping round.
  ASSERT_GE(movie.frames.size(), shown.size());
  // The frames end with the steps, each exactly as it was shown.
  const std::size_t skip = movie.frames.size() - shown.size();
  for (std::size_t k = 0; k < shown.size(); ++k)
    EXPECT_EQ(movie.frames[skip + k].picture, shown[k]) << "step " << k;
}

TEST_F(WindowRecordingTest, EachWindowHasItsOwnFileAndAnUnwritableOneIsReported) {
  const int a = initwindow(20, 10, "a");
  setcolor(WHITE);
  line(0, 0, 19, 9);
  const int b = initwindow(10, 20, "b");
  closegraph(b);
  const GifMovie second = read_gif(path_of(b));
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.width, 10);
  EXPECT_EQ(second.height, 20);

  // The file is made when the window opens: a path that cannot be written is said then, and
  // the window works and closes as any other.
  setenv("RASTELLE_RECORD", "/nonexistent-folder/%d.gif", 1);
  ::testing::internal::CaptureStderr();
  const int c = initwindow(10, 10, "c");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write /nonexistent-folder/" + std::to_string(c) + ".gif"),
            std::string::npos)
      << err;
  line(0, 0, 9, 9);
  ::testing::internal::CaptureStderr();
  closegraph(c);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // said once
  closegraph(a);
  EXPECT_TRUE(read_gif(path_of(a)).ok);
  EXPECT_EQ(getcurrentwindow(), WIN_SELECT_NONE);
  std::remove(path_of(a).c_str());
  std::remove(path_of(b).c_str());
}

// A recording path is written as every writer writes: a symbolic link is followed (the file it
// names becomes the recording, the link stays), a FIFO is refused and stays a FIFO.
TEST_F(WindowRecordingTest, ALinkIsFollowedAndAFifoIsRefused) {
  const std::string file = temp_path("linked.gif"), link = temp_path("link.gif");
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  setenv("RASTELLE_RECORD", link.c_str(), 1);
  closegraph(initwindow(12, 8, "linked"));
  struct stat st {};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(read_gif(file).ok);
  EXPECT_EQ(read_gif(file).width, 12);

  const std::string fifo = temp_path("fifo.gif");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  setenv("RASTELLE_RECORD", fifo.c_str(), 1);
  ::testing::internal::CaptureStderr();
  const int w = initwindow(12, 8, "fifo");
  closegraph(w);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot write " + fifo), std::string::npos) << err;
  ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  for (const std::string& p : {file, link, fifo})
    std::remove(p.c_str());
}

// Two windows whose recordings would go to one path keep both: the second is written beside
// the first, its window number before the extension, and stderr says where.
TEST_F(WindowRecordingTest, TwoWindowsOnOnePathKeepBoth) {
  const std::string shared = temp_path("shared.gif");
  setenv("RASTELLE_RECORD", shared.c_str(), 1);
  const int a = initwindow(14, 6, "first");
  ::testing::internal::CaptureStderr();
  const int b = initwindow(6, 14, "second");
  const std::string err = ::testing::internal::GetCapturedStderr();
  const std::string beside = temp_path("shared-" + std::to_string(b) + ".gif");
  EXPECT_NE(err.find(shared + " is the recording of window " + std::to_string(a)),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("window " + std::to_string(b) + " is recorded to " + beside),
            std::string::npos)
      << err;
  closegraph(a);
  closegraph(b);
  EXPECT_EQ(read_gif(shared).width, 14);
  EXPECT_EQ(read_gif(beside).width, 6);
  std::remove(shared.c_str());
  std::remove(beside.c_str());
}

// path_beside: the number before the extension of the last part of the path.
TEST(RecordingPaths, TheWindowNumberGoesBeforeTheExtension) {
  EXPECT_EQ(path_beside("run.gif", 3, 0), "run-3.gif");
  EXPECT_EQ(path_beside("out.d/run", 1, 0), "out.d/run-1");
  EXPECT_EQ(path_beside("a/b.c.gif", 2, 1), "a/b.c-2-2.gif");
  EXPECT_EQ(path_beside(".gif", 4, 0), ".gif-4");
}

// The user's request to record (the browser page's record control): from the request on, into
// the temporary folder, until the request to stop; the file is complete then.
class RecordOnRequestTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    unsetenv("RASTELLE_RECORD");
    folder = ::testing::TempDir() + "record_on_request_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const char* tmpdir = std::getenv("TMPDIR");
    saved_tmpdir = tmpdir != nullptr ? tmpdir : "";
    had_tmpdir = tmpdir != nullptr;
    setenv("TMPDIR", folder.c_str(), 1);
  }
  void TearDown() override {
    HeadlessTest::TearDown();
    if (had_tmpdir)
      setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else
      unsetenv("TMPDIR");
    std::filesystem::remove_all(folder);
  }
  static void request(int window, bool start) {
    display::Event event;
    event.type = display::EventType::kRecordRequest;
    event.button = start ? 1 : 0;
    inject_event(*host_registry().find(window), event);
  }
  std::string folder, saved_tmpdir;
  bool had_tmpdir = false;
};

TEST_F(RecordOnRequestTest, RecordsFromTheRequestToTheStopAndAgainUntilTheWindowCloses) {
  const int w = initwindow(30, 20, "asked");
  setfillstyle(SOLID_FILL, COLOR(200, 0, 0));
  bar(0, 0, 30, 20);
  const std::string path = requested_recording_path(w);
  EXPECT_EQ(path, folder + "/rastelle-window-" + std::to_string(w) + ".gif");
  request(w, true);
  // Three pictures, each shown before the next is drawn.
  for (const int colour : {COLOR(0, 200, 0), COLOR(0, 0, 200), COLOR(250, 250, 0)}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    setfillstyle(SOLID_FILL, colour);
    bar(0, 0, 14, 19);
    ASSERT_TRUE(flush_repaints(*host_registry().find(w), std::chrono::milliseconds(2000)));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  request(w, false);
  request(w, false);  // a stop without a recording does nothing
  ASSERT_TRUE(flush_repaints(*host_registry().find(w), std::chrono::milliseconds(2000)));
  GifMovie movie;
  for (int tries = 0; tries < 200 && !(movie = read_gif(path)).ok; ++tries)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(movie.ok);
  // The whole red window when asked, then the three pictures.
  ASSERT_EQ(movie.frames.size(), 4u);
  EXPECT_EQ(movie.frames[0].picture[0], 0xC80000u);
  EXPECT_EQ(movie.frames[1].picture[0], 0x00C800u);
  EXPECT_EQ(movie.frames[3].picture[0], 0xFAFA00u);
  EXPECT_EQ(movie.frames[3].picture[10 * 30 + 20], 0xC80000u);
  std::remove(path.c_str());

  // Asked again, the window is recorded anew; closing it completes the file.
  request(w, true);
  ASSERT_TRUE(flush_repaints(*host_registry().find(w), std::chrono::milliseconds(2000)));
  closegraph(w);
  const GifMovie second = read_gif(path);
  ASSERT_TRUE(second.ok);
  ASSERT_GE(second.frames.size(), 1u);
  EXPECT_EQ(second.frames.back().picture[0], 0xFAFA00u);
}

TEST_F(RecordOnRequestTest, AWindowRecordedByTheEnvironmentStaysAsItIs) {
  const std::string pattern = folder + "/env_%d.gif";
  setenv("RASTELLE_RECORD", pattern.c_str(), 1);
  const int w = initwindow(10, 10, "env");
  ::testing::internal::CaptureStderr();
  request(w, true);
  ASSERT_TRUE(flush_repaints(*host_registry().find(w), std::chrono::milliseconds(2000)));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("is recorded already (RASTELLE_RECORD)"), std::string::npos) << err;
  closegraph(w);
  unsetenv("RASTELLE_RECORD");
  EXPECT_FALSE(std::filesystem::exists(requested_recording_path(w)));
  EXPECT_TRUE(read_gif(folder + "/env_" + std::to_string(w) + ".gif").ok);
}

}  // namespace
}  // namespace rastelle::testing
