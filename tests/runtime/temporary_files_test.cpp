// No writer leaves its temporary file behind: a catchable signal that ends the program while a
// file is written (a picture, a DIB, a PDF page, a recording) removes it first and ends the
// program as the signal would have (status 128 + the signal); and a later write into the same
// folder removes what a process that could not clean up (SIGKILL) left there.
#include <dibutil.h>
#include <dirent.h>
#include <graphics.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "gif_frames.h"
#include "runtime/temporary_files.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

// A folder of its own for each case.
std::string fresh_folder(const std::string& name) {
  const std::string folder = ::testing::TempDir() + name + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// The names in the folder that are temporary files of ours.
std::vector<std::string> temporary_files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".rastelle-") != std::string::npos && name.size() > 4 &&
        name.compare(name.size() - 4, 4, ".tmp") == 0)
      names.push_back(name);
  }
  return names;
}

// Sends `number` to this process as soon as a temporary file shows in the folder (or after
// `latest`), while the calling thread writes.
void signal_when_writing(const std::string& folder, int number,
                         std::chrono::milliseconds latest = std::chrono::milliseconds(5000)) {
  std::thread([folder, number, latest] {
    const auto end = std::chrono::steady_clock::now() + latest;
    while (std::chrono::steady_clock::now() < end && temporary_files_in(folder).empty()) {
    }
    kill(getpid(), number);
  }).detach();
}

// The writers, each writing a large file into the folder again and again.
enum class Writer { kWriteImageFile, kSaveDib, kPdfPage };

[[noreturn]] void write_until_signalled(Writer writer, const std::string& folder, int number) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  unsetenv("RASTELLE_SNAPSHOT");
  unsetenv("RASTELLE_RECORD");
  setenv("RASTELLE_PRINTER", ("pdf:" + folder + "page.pdf").c_str(), 1);
  // 27 MB as a BMP: its write takes a while.
  if (initwindow(3000, 3000, "writer") < 0) std::_Exit(3);
  setfillstyle(XHATCH_FILL, LIGHTGREEN);
  bar(0, 0, 2999, 2999);
  HDIB dib = nullptr;
  if (writer == Writer::kSaveDib) {
    HBITMAP bitmap = CreateDDB(3000, 3000);
    dib = BitmapToDIB(bitmap, nullptr);
    DeleteDDB(bitmap);
  }
  signal_when_writing(folder, number);
  const std::string target = folder + "picture.bmp";
  for (int i = 0; i < 1000; ++i) {
    switch (writer) {
      case Writer::kWriteImageFile:
        writeimagefile(target.c_str(), 0, 0, 2999, 2999, true, nullptr);
        break;
      case Writer::kSaveDib:
        SaveDIB(dib, target.c_str());
        break;
      case Writer::kPdfPage:
        printimage("page", 7.0, 0.5, 0.5, 0, 0, 2999, 2999, true, nullptr);
        break;
    }
  }
  std::_Exit(4);  // the signal never came
}

struct Case {
  const char* name;
  Writer writer;
  int number;
  friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

class SignalledWriteTest : public HeadlessTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_P(SignalledWriteTest, LeavesNoTemporaryFileAndEndsByTheSignal) {
  const Case c = GetParam();
  const std::string folder = fresh_folder(c.name);
  EXPECT_EXIT(write_until_signalled(c.writer, folder, c.number),
              ::testing::KilledBySignal(c.number), "");
  EXPECT_EQ(temporary_files_in(folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Writers, SignalledWriteTest,
    ::testing::Values(Case{"writeimagefile_sigterm", Writer::kWriteImageFile, SIGTERM},
                      Case{"writeimagefile_sigint", Writer::kWriteImageFile, SIGINT},
                      Case{"savedib_sigterm", Writer::kSaveDib, SIGTERM},
                      Case{"savedib_sighup", Writer::kSaveDib, SIGHUP},
                      Case{"pdf_sigint", Writer::kPdfPage, SIGINT}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A write that passes the file size limit gets SIGXFSZ in the middle of its write, every time.
[[noreturn]] void write_past_the_size_limit(const std::string& folder) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  if (initwindow(400, 300, "limited") < 0) std::_Exit(3);
  const rlimit no_core{0, 0};
  const rlimit limit{100000, 100000};
  if (setrlimit(RLIMIT_CORE, &no_core) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
  writeimagefile((folder + "large.bmp").c_str(), 0, 0, 399, 299, true, nullptr);
  std::_Exit(4);
}

TEST_F(SignalledWriteTest, TheFileSizeLimitSignalLeavesNoTemporaryFile) {
  const std::string folder = fresh_folder("file_size_limit");
  EXPECT_EXIT(write_past_the_size_limit(folder), ::testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(temporary_files_in(folder), std::vector<std::string>{});
  EXPECT_FALSE(std::filesystem::exists(folder + "large.bmp"));
}

// A recording's file is open all the while its window runs. SIGTERM writes it and ends the
// program; a second SIGTERM during that write ends the program at once. Either way no
// temporary file stays, and what is there is a whole GIF.
[[noreturn]] void record_until_signalled(const std::string& folder, int signals) {
  setenv("RASTELLE_BACKEND", "headless", 1);
  setenv("RASTELLE_RECORD", (folder + "movie.gif").c_str(), 1);
  unsetenv("RASTELLE_RECORD_SECONDS");
  if (initwindow(2048, 2048, "recorded") < 0) std::_Exit(3);
  std::thread([signals] {
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    for (int i = 0; i < signals; ++i) {
      kill(getpid(), SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
  }).detach();
  for (int frame = 0; frame < 100000; ++frame) {
    setfillstyle(SOLID_FILL, frame % 16);
    bar(0, 0, 2047, 2047);
    setfillstyle(SOLID_FILL, (frame + 5) % 16);
    fillellipse(1024, 1024, 100 + frame % 900, 100 + frame % 700);
    delay(15);
  }
  std::_Exit(4);
}

// A recording checked after its process ended: no temporary file, and a whole GIF when there
// is one.
void expect_recording_ended_cleanly(const std::string& folder, bool must_exist) {
  EXPECT_EQ(temporary_files_in(folder), std::vector<std::string>{});
  const std::string movie = folder + "movie.gif";
  if (!must_exist && !std::filesystem::exists(movie)) return;
  const GifMovie gif = read_gif(movie);
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.width, 2048);
  EXPECT_GE(gif.frames.size(), 2u);
}

TEST_F(SignalledWriteTest, SigtermWritesTheRecordingWhole) {
  const std::string folder = fresh_folder("recording_once");
  EXPECT_EXIT(record_until_signalled(folder, 1), ::testing::KilledBySignal(SIGTERM), "");
  expect_recording_ended_cleanly(folder, true);
}

TEST_F(SignalledWriteTest, ASecondSigtermDuringItsWriteGivesTheRecordingUp) {
  const std::string folder = fresh_folder("recording_twice");
  EXPECT_EXIT(record_until_signalled(folder, 2), ::testing::KilledBySignal(SIGTERM), "");
  expect_recording_ended_cleanly(folder, false);
}

// A process number that runs nothing: a child that has ended.
pid_t ended_process() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

void touch(const std::string& path) {
  std::ofstream(path) << "left behind";
}

TEST_F(SignalledWriteTest, ALaterWriteRemovesWhatEndedProcessesLeft) {
  const std::string folder = fresh_folder("leftovers");
  const std::string target = folder + "shot.bmp";
  const std::string dead = temporary_file_name(target, ended_process(), 7);
  const std::string running = temporary_file_name(target, 1, 3);  // init runs as long as we do
  std::string foreign = dead;  // another machine's, whose process numbers mean nothing here
  const std::size_t tag = foreign.find(".rastelle-") + 10;
  foreign.replace(tag, 8, foreign.compare(tag, 8, "00000000") == 0 ? "11111111" : "00000000");
  const std::string unrelated = folder + ".shot.bmp.backup.tmp";
  for (const std::string& p : {dead, running, foreign, unrelated})
    touch(p);
  ASSERT_GE(initwindow(20, 10, "later"), 0);
  writeimagefile(target.c_str(), 0, 0, 19, 9, true, nullptr);
  EXPECT_TRUE(std::filesystem::exists(target));
  EXPECT_FALSE(std::filesystem::exists(dead));
  for (const std::string& p : {running, foreign, unrelated})
    EXPECT_TRUE(std::filesystem::exists(p)) << p;
}

}  // namespace
}  // namespace rastelle::testing
