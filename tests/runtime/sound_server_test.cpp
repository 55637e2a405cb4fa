// The sound calls heard through a private pulseaudio with a null sink, whose monitor is
// recorded: a Beep's and a sound()'s frequency and length, a WAV file's samples, asynchronous,
// looping and stopped sounds. And without a server: silent, said once, as long as heard. Skips
// when pulseaudio is not installed.
#include <dos.h>
#include <graphics.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/headless_window.h"
#include "support/pulse_server.h"

namespace rastelle::testing {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A 16-bit WAV file of interleaved samples.
void write_wav(const std::string& path, int rate, int channels,
               const std::vector<std::int16_t>& samples) {
  std::ofstream out(path, std::ios::binary);
  const auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  put32(36 + bytes);
  out.write("WAVEfmt ", 8);
  put32(16);
  put16(1);
  put16(static_cast<std::uint16_t>(channels));
  put32(static_cast<std::uint32_t>(rate));
  put32(static_cast<std::uint32_t>(rate * channels * 2));
  put16(static_cast<std::uint16_t>(channels * 2));
  put16(16);
  out.write("data", 4);
  put32(bytes);
  out.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// A stereo pattern in which no frame is silent and no two frames are alike.
std::vector<std::int16_t> pattern(std::size_t frames) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i < frames; ++i) {
    out.push_back(static_cast<std::int16_t>(1000 + (i * 7919) % 20000));
    out.push_back(static_cast<std::int16_t>(-1000 - static_cast<int>((i * 104729) % 20000)));
  }
  return out;
}

// What a recording holds: the frames that are not silent (the sound thread may be late now and
// then, and the server then plays silence in between), as stereo pairs.
std::vector<std::int16_t> heard(const std::vector<std::int16_t>& recording) {
  std::vector<std::int16_t> out;
  for (std::size_t i = 0; i + 1 < recording.size(); i += 2) {
    if (recording[i] == 0 && recording[i + 1] == 0) continue;
    out.push_back(recording[i]);
    out.push_back(recording[i + 1]);
  }
  return out;
}

// The server may drop the first few milliseconds of a sound that starts while its stream was
// idle (inaudibly): the frames of `expected` from which `frames` begins, at most 10 ms in; -1
// when `frames` is no run of `expected` starting there.
long frames_lost_at_start(const std::vector<std::int16_t>& frames,
                          const std::vector<std::int16_t>& expected) {
  if (frames.size() < 2) return -1;
  for (std::size_t lost = 0; lost <= kSinkRate / 100 && 2 * lost + 1 < expected.size(); ++lost) {
    if (frames[0] != expected[2 * lost] || frames[1] != expected[2 * lost + 1]) continue;
    const std::size_t n = std::min(frames.size(), expected.size() - 2 * lost);
    return std::equal(frames.begin(), frames.begin() + n, expected.begin() + 2 * lost)
               ? static_cast<long>(lost)
               : -1;
  }
  return -1;
}

struct Tone {
  double ms = 0;         // frames heard, as milliseconds
  double frequency = 0;  // rises of the left channel a second of tone
};

Tone tone_of(const std::vector<std::int16_t>& frames) {
  Tone t;
  const std::size_t n = frames.size() / 2;
  int rises = 0;
  for (std::size_t i = 1; i < n; ++i)
    rises += frames[2 * (i - 1)] < 0 && frames[2 * i] > 0;
  t.ms = n * 1000.0 / kSinkRate;
  t.frequency = n > 0 ? rises * static_cast<double>(kSinkRate) / n : 0;
  return t;
}

class SoundServerTest : public HeadlessTest {
 protected:
  static void SetUpTestSuite() {
    folder_ = new std::string(::testing::TempDir() + "pulse");
    std::filesystem::create_directories(*folder_);
    server_ = new PrivatePulseServer(*folder_);
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    delete folder_;
  }
  void SetUp() override {
    HeadlessTest::SetUp();
    if (!program_exists("pulseaudio")) GTEST_SKIP() << "pulseaudio is not installed";
    ASSERT_TRUE(server_->available()) << "the private pulseaudio did not start";
  }
  void TearDown() override {
    nosound();
    PlaySound(nullptr, nullptr, 0);
    HeadlessTest::TearDown();
  }
  // Records while `play` runs and then for `after` more, once the recording gets samples.
  static std::vector<std::int16_t> record(const std::function<void()>& play,
                                          milliseconds after = milliseconds(300)) {
    PrivatePulseServer::Recording recording(*server_);
    EXPECT_TRUE(recording.wait_for_samples(milliseconds(5000)));
    play();
    std::this_thread::sleep_for(after);
    return heard(recording.samples());
  }

  inline static std::string* folder_ = nullptr;
  inline static PrivatePulseServer* server_ = nullptr;
};

TEST_F(SoundServerTest, BeepPlaysItsFrequencyForItsLengthAndWaitsForIt) {
  Clock::duration took{};
  const Tone t = tone_of(record([&] {
    const auto start = Clock::now();
    EXPECT_EQ(Beep(440, 300), TRUE);
    took = Clock::now() - start;
  }));
  EXPECT_GE(took, milliseconds(300));
  EXPECT_NEAR(t.ms, 300, 10);
  EXPECT_NEAR(t.frequency, 440, 4.4);
  // Frequencies outside 37 to 32767 Hz play nothing.
  EXPECT_EQ(Beep(36, 100), FALSE);
  EXPECT_EQ(Beep(32768, 100), FALSE);
}

TEST_F(SoundServerTest, SoundPlaysUntilNosound) {
  Clock::duration between{};
  const Tone t = tone_of(record([&] {
    const auto start = Clock::now();
    sound(1000);
    delay(200);
    nosound();
    between = Clock::now() - start;
  }));
  // As long as the program let it play, and what had been sent ahead to the server (its buffer
  // of about 50 ms), give or take a step of the sound thread (10 ms). A loaded machine may start
  // the sound thread late, which shortens the tone, never lengthens it; a tone cut off at once
  // or never stopped is far outside either bound.
  const double let_play = std::chrono::duration<double, std::milli>(between).count();
  EXPECT_GT(t.ms, let_play / 2);
  EXPECT_LT(t.ms, let_play + 70);
  EXPECT_NEAR(t.frequency, 1000, 10);
}

TEST_F(SoundServerTest, AWavFileIsPlayedSampleForSample) {
  const std::string path = *folder_ + "/pattern.wav";
  const std::vector<std::int16_t> samples = pattern(kSinkRate / 4);
  write_wav(path, kSinkRate, 2, samples);
  Clock::duration took{};
  const std::vector<std::int16_t> frames = record([&] {
    const auto start = Clock::now();
    EXPECT_EQ(PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_SYNC), TRUE);
    took = Clock::now() - start;
  });
  const long lost = frames_lost_at_start(frames, samples);
  ASSERT_GE(lost, 0) << "the sound heard is not the file's";
  EXPECT_EQ(frames.size(), samples.size() - 2 * lost);  // every sample to the end
  // SND_SYNC returns when the sound has been played out to the server.
  EXPECT_GE(took, milliseconds(150));
  EXPECT_LT(took, milliseconds(1250));
}

TEST_F(SoundServerTest, AsynchronousLoopingAndStoppedSounds) {
  const std::string path = *folder_ + "/short.wav";
  write_wav(path, kSinkRate, 2, pattern(kSinkRate / 10));  // 100 ms
  const std::string long_path = *folder_ + "/long.wav";
  write_wav(long_path, kSinkRate, 2, pattern(2 * kSinkRate));  // 2 s
  const auto ms_of = [](std::size_t samples) { return samples / 2 * 1000.0 / kSinkRate; };
  const auto ms_since = [](Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  // SND_ASYNC returns at once, long before its sound ends; PlaySound(NULL) stops it.
  double played = 0;
  std::vector<std::int16_t> frames = record([&] {
    const auto start = Clock::now();
    EXPECT_EQ(PlaySound(long_path.c_str(), nullptr, SND_FILENAME | SND_ASYNC), TRUE);
    EXPECT_LT(ms_since(start), 1000);
    delay(200);
    EXPECT_EQ(PlaySound(nullptr, nullptr, 0), TRUE);
    played = ms_since(start);
  });
  // What the server had been sent ahead of the stop (about 50 ms) still plays.
  EXPECT_LT(ms_of(frames.size()), played + 100);
  EXPECT_GE(frames_lost_at_start(frames, pattern(2 * kSinkRate)), 0);
  // A loop goes on until stopped; SND_NOSTOP yields to it.
  frames = record([&] {
    const auto start = Clock::now();
    EXPECT_EQ(PlaySoundA(path.c_str(), nullptr, SND_ASYNC | SND_LOOP), TRUE);
    delay(450);
    EXPECT_EQ(PlaySound(path.c_str(), nullptr, SND_ASYNC | SND_NOSTOP), FALSE);
    EXPECT_EQ(PlaySound(nullptr, nullptr, 0), TRUE);
    played = ms_since(start);
  });
  EXPECT_GT(ms_of(frames.size()), 300);  // three times round at least
  EXPECT_LT(ms_of(frames.size()), played + 100);
  EXPECT_GE(frames_lost_at_start(frames, pattern(kSinkRate / 10)), 0);
  // A sound started replaces the one playing; SND_PURGE stops it: after the purge nothing more
  // is heard, although the loop would go on for the whole recording.
  frames = record([&] {
    const auto start = Clock::now();
    PlaySound(path.c_str(), nullptr, SND_ASYNC | SND_LOOP);
    delay(150);
    PlaySound(path.c_str(), nullptr, SND_SYNC);
    PlaySound(path.c_str(), nullptr, SND_ASYNC | SND_LOOP);
    PlaySound(path.c_str(), nullptr, SND_PURGE);
    played = ms_since(start);
  });
  EXPECT_GT(ms_of(frames.size()), 200);  // the loop's 150 ms and the whole sound of 100
  EXPECT_LT(ms_of(frames.size()), played + 100);
}

TEST_F(SoundServerTest, FilesThatAreNoSoundSayWhyAndPlayNothing) {
  const std::string path = *folder_ + "/not-a-sound.wav";
  std::ofstream(path) << "hello";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(PlaySound(path.c_str(), nullptr, SND_FILENAME), FALSE);
  EXPECT_EQ(PlaySound((*folder_ + "/missing.wav").c_str(), nullptr, SND_ASYNC), FALSE);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("rastelle: PlaySound: " + path + ": it is not a WAV file"), std::string::npos)
      << said;
  EXPECT_NE(said.find("missing.wav: No such file or directory"), std::string::npos) << said;
}

// The server stopped (SIGSTOP): no call waits for it, and a synchronous sound is given up.
TEST_F(SoundServerTest, AStalledServerHoldsUpNoCall) {
  const std::string path = *folder_ + "/stalled.wav";
  write_wav(path, kSinkRate, 1, std::vector<std::int16_t>(kSinkRate / 10, 500));
  initwindow(40, 30, "stalled");
  Beep(440, 20);  // the stream is open before the server stops
  server_->signal(SIGSTOP);
  const auto start = Clock::now();
  sound(500);
  putpixel(1, 1, RED);
  nosound();
  EXPECT_EQ(PlaySound(path.c_str(), nullptr, SND_ASYNC), TRUE);
  EXPECT_LT(Clock::now() - start, milliseconds(500));  // however long the server stays stopped
  EXPECT_EQ(PlaySound(path.c_str(), nullptr, SND_SYNC), TRUE);
  // Given up a second after the sound's length.
  EXPECT_LT(Clock::now() - start, milliseconds(100 + 1000 + 1000));
  server_->signal(SIGCONT);
}

// In a child with no server to reach: every call works, silent, and says so once.
int play_without_a_server(const std::string& wav) {
  setenv("PULSE_SERVER", "unix:/nonexistent/rastelle/native", 1);
  const std::string log = ::testing::TempDir() + "silent-stderr.txt";
  if (std::freopen(log.c_str(), "w", stderr) == nullptr) return 10;
  auto start = Clock::now();
  if (Beep(440, 120) != TRUE || Clock::now() - start < milliseconds(120)) return 11;
  sound(300);
  nosound();
  start = Clock::now();
  if (PlaySound(wav.c_str(), nullptr, SND_SYNC) != TRUE) return 12;
  const auto took = Clock::now() - start;
  if (took < milliseconds(150) || took > milliseconds(1500)) return 13;  // as long as heard
  std::fflush(stderr);
  std::ifstream in(log);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t count = 0;
  for (std::size_t at = said.find("rastelle: sound:"); at != std::string::npos;
       at = said.find("rastelle: sound:", at + 1))
    ++count;
  return count == 1 && said.find("sounds are silent") != std::string::npos ? 0 : 14;
}

TEST(SoundWithoutServer, SilentSaidOnceAndAsLongAsHeard) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string wav = ::testing::TempDir() + "silent.wav";
  write_wav(wav, 22050, 1, std::vector<std::int16_t>(22050 / 5, 100));  // 200 ms
  EXPECT_EXIT(std::exit(play_without_a_server(wav)), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rastelle::testing
