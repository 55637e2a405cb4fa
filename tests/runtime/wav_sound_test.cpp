// WAV files turned into PCM, and the mixing of tones and sounds into the output's samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/sound/sound_mixer.h"
#include "runtime/sound/wav_file.h"

namespace rastelle::sound {
namespace {

// Low byte first, as WAV numbers are stored: 0x1234 goes out as 34 12. The casts drop whatever
// lies above 16 bits.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void put_id(std::vector<std::uint8_t>& out, const char* id) {
  out.insert(out.end(), id, id + 4);
}

// The cases fill this by position, so the order of the fields matters: {1, 2, 22050, 16, true} is
// tag 1, two channels, 22050 Hz, 16 bits, extensible.
struct WavSpec {
  unsigned tag = 1;
  unsigned channels = 1;
  std::uint32_t rate = 8000;
  unsigned bits = 16;
  bool extensible = false;
};

// A WAV file of that format with `data` as its samples, an odd-sized chunk of notes before them.
std::vector<std::uint8_t> wav(const WavSpec& s, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  put_id(out, "RIFF");
  put32(out, 0);  // patched below
  put_id(out, "WAVE");
  put_id(out, "fmt ");
  // The extensible form adds 2 + 2 + 4 + 16 bytes to the plain 16, which makes 40. Its tag is then
  // 0xFFFE, and the real tag moves into the sub-format below.
  put32(out, s.extensible ? 40 : 16);
  put16(out, s.extensible ? 0xFFFE : s.tag);
  put16(out, s.channels);
  put32(out, s.rate);
  put32(out, s.rate * s.channels * s.bits / 8);
  put16(out, s.channels * s.bits / 8);
  put16(out, s.bits);
  if (s.extensible) {
    // Bytes of extension still to come: 2 for the valid bits, 4 for the speaker mask, 16 for the
    // GUID.
    put16(out, 22);
    put16(out, s.bits);
    put32(out, 0);
    put16(out, s.tag);  // the sub-format GUID's first two bytes
    out.insert(out.end(), 14, 0);
  }
  put_id(out, "LIST");
  // The size says 3 although 4 bytes follow, since a chunk's size leaves out its padding. A reader
  // that did not skip the pad byte would look for "data" one byte too early.
  put32(out, 3);
  out.insert(out.end(), {'a', 'b', 'c', 0});  // padded to even
  put_id(out, "data");
  put32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  // The size counts what follows it, so the 8 bytes of "RIFF" and the size field itself are left
  // out. It is known only now that the samples are in.
  const std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
  std::memcpy(out.data() + 4, &riff, 4);
  return out;
}

std::vector<std::int16_t> decoded(const std::vector<std::uint8_t>& bytes, int& channels,
                                  int& rate) {
  PcmSound sound;
  std::string reason;
  // A failed decode is reported with its reason but does not stop the test; the caller then
  // compares whatever the sound holds.
  EXPECT_TRUE(decode_wav(bytes, sound, reason)) << reason;
  channels = sound.channels;
  rate = sound.rate;
  return sound.samples;
}

TEST(WavFile, EverySampleKindBecomesSixteenBits) {
  struct Case {
    const char* name;
    WavSpec spec;
    std::vector<std::uint8_t> data;
    std::vector<std::int16_t> samples;
  };
  // The expected values fit a scale of 32767 with rounding: 0.5 gives 16383.5 and so 16384, -1.0
  // gives -32767, and 0.25 below gives 8191.75 and so 8192. 3.0 is past full scale and stops at
  // 32767.
  const float half = 0.5f, minus_one = -1.0f, beyond = 3.0f;
  std::vector<std::uint8_t> floats(12);
  std::memcpy(floats.data(), &half, 4);
  std::memcpy(floats.data() + 4, &minus_one, 4);
  std::memcpy(floats.data() + 8, &beyond, 4);
  const double quarter = 0.25;
  std::vector<std::uint8_t> doubles(8);
  std::memcpy(doubles.data(), &quarter, 8);
  // Eight-bit samples are centred on 0x80, so 0xFF becomes (255 - 128) * 256. Wider integers keep
  // their top 16 bits: the bytes 99 34 12 are 0x123499 and give 0x1234.
  const Case cases[] = {
      {"8-bit unsigned", {1, 1, 11025, 8}, {0x80, 0xFF, 0x00}, {0, 127 * 256, -32768}},
      {"16-bit stereo", {1, 2, 44100, 16}, {0x34, 0x12, 0xFF, 0xFF}, {0x1234, -1}},
      {"24-bit, top bits",
       {1, 1, 48000, 24},
       {0x99, 0x34, 0x12, 0x00, 0x00, 0x80},
       {0x1234, -32768}},
      {"32-bit, top bits", {1, 1, 48000, 32}, {0x99, 0x99, 0x34, 0x12}, {0x1234}},
      {"float, held at full scale", {3, 1, 48000, 32}, floats, {16384, -32767, 32767}},
      {"double", {3, 1, 48000, 64}, doubles, {8192}},
      {"A-law", {6, 1, 8000, 8}, {0xD5, 0x55, 0x2A}, {8, -8, -32256}},
      {"mu-law", {7, 1, 8000, 8}, {0xFF, 0x7F, 0x00}, {0, 0, -32124}},
      {"extensible PCM", {1, 2, 22050, 16, true}, {0x01, 0x00, 0x02, 0x00}, {1, 2}},
  };
  for (const Case& c : cases) {
    int channels = 0, rate = 0;
    EXPECT_EQ(decoded(wav(c.spec, c.data), channels, rate), c.samples) << c.name;
    EXPECT_EQ(channels, static_cast<int>(c.spec.channels)) << c.name;
    EXPECT_EQ(rate, static_cast<int>(c.spec.rate)) << c.name;
  }
}

TEST(WavFile, DataPastTheEndIsReadAsFarAsTheFileGoes) {
  std::vector<std::uint8_t> bytes = wav({1, 1, 8000, 16}, {1, 0, 2, 0, 3, 0});
  // Five of the six bytes that the data chunk announces are left: two whole samples and a half
  // one, which is dropped.
  bytes.resize(bytes.size() - 1);  // the last sample cut in half
  int channels = 0, rate = 0;
  EXPECT_EQ(decoded(bytes, channels, rate), (std::vector<std::int16_t>{1, 2}));
}

TEST(WavFile, WhatCannotBePlayedIsRefusedWithAReason) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // The format chunk's id stands at offset 12, after the 12-byte RIFF header. Renamed, it is an
  // unknown chunk to skip, and the cut leaves nothing after it.
  std::vector<std::uint8_t> no_format = wav({}, {0, 0});
  std::memcpy(no_format.data() + 12, "junk", 4);
  no_format.resize(12 + 8 + 16);  // the file ends after that chunk
  std::vector<std::uint8_t> data_first;
  put_id(data_first, "RIFF");
  put32(data_first, 16);
  put_id(data_first, "WAVE");
  put_id(data_first, "data");
  put32(data_first, 2);
  put16(data_first, 0);
  std::vector<std::uint8_t> short_format = wav({}, {0, 0});
  // The low byte of the format chunk's size, at offset 16: the chunk now claims 12 bytes, fewer
  // than the 16 its fields take.
  short_format[16] = 12;
  const Case cases[] = {
      {"empty", {}, "not a WAV file"},
      {"other RIFF", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a WAV file"},
      {"ADPCM", wav({2, 1, 8000, 4}, {0}), "format 2, 4 bits"},
      {"12-bit PCM", wav({1, 1, 8000, 12}, {0, 0}), "format 1, 12 bits"},
      {"three channels", wav({1, 3, 8000, 16}, {0, 0, 0, 0, 0, 0}), "3 channels"},
      {"no rate", wav({1, 1, 0, 16}, {0, 0}), "rate of 0 Hz"},
      {"no format chunk", no_format, "no format chunk"},
      {"samples first", data_first, "before their format"},
      {"short format", short_format, "too short"},
  };
  for (const Case& c : cases) {
    PcmSound sound;
    std::string reason;
    EXPECT_FALSE(decode_wav(c.bytes, sound, reason)) << c.name;
    // The expected text need only occur somewhere in the reason, so the wording around it may
    // change.
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
  }
}

TEST(WavFile, FilesThatCannotBeReadSayWhy) {
  PcmSound sound;
  std::string reason;
  EXPECT_FALSE(read_wav_file(::testing::TempDir() + "no-such.wav", sound, reason));
  EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
  // Opening a folder can succeed and only the reading fail, so some reason is asked for but no
  // particular wording.
  EXPECT_FALSE(read_wav_file(::testing::TempDir(), sound, reason));  // a folder
  EXPECT_FALSE(reason.empty());
}

// The samples of `frames` frames mixed from `voices` at 48 kHz.
std::vector<std::int16_t> mixed(Voices& voices, std::size_t frames) {
  // Two samples a frame, left then right. The voices come by reference because mixing moves them
  // on: the tone's phase, the beep's remaining frames and the clip's position carry over to the
  // next call.
  std::vector<std::int16_t> out(frames * 2);
  mix(voices, 48000, out.data(), frames);
  return out;
}

TEST(SoundMixer, ASquareToneKeepsItsFrequencyAcrossMixes) {
  Voices voices;
  voices.tone.frequency = 440;
  // 48000 frames in steps of 480, as the sound thread mixes them: 440 periods exactly.
  int rises = 0, previous = -1, highs = 0;
  for (int step = 0; step < 100; ++step) {
    for (std::size_t i = 0; i < 480; ++i) {
      // One frame a call, so the phase has to survive 48000 separate mixes. If it started afresh
      // each time, the sign would stay the same and there would be no more than one rise.
      const std::vector<std::int16_t> one = mixed(voices, 1);
      ASSERT_EQ(one[0], one[1]);
      ASSERT_EQ(std::abs(one[0]), kToneAmplitude);
      const int sign = one[0] > 0 ? 1 : -1;
      // With previous starting at -1, a first frame that is high counts as a rise, which makes the
      // total 440 and not 439.
      rises += previous < 0 && sign > 0;
      highs += sign > 0;
      previous = sign;
    }
  }
  EXPECT_EQ(rises, 440);
  // A period is 48000 / 440, about 109.09 frames, so its halves cannot be whole frames; the
  // tolerance allows one frame for each period.
  EXPECT_NEAR(highs, 24000, 440);  // half up, half down
}

TEST(SoundMixer, BeepLastsItsFramesAndTonesAdd) {
  Voices voices;
  voices.beep.frequency = 1000;
  voices.beep_frames = 100;
  voices.tone.frequency = 1000;
  const std::vector<std::int16_t> out = mixed(voices, 150);
  EXPECT_EQ(out[0], 2 * kToneAmplitude);              // both tones in phase
  // Frame 120, left side. At 48 frames a period it lies 2.5 periods in, right where the tone
  // changes sign, so only its size is checked.
  EXPECT_EQ(std::abs(out[2 * 120]), kToneAmplitude);  // the beep is over: one tone
  EXPECT_EQ(voices.beep_frames, 0);
  EXPECT_TRUE(voices.any());
  voices.tone.frequency = 30000;  // above what 48 kHz can carry: silent
  EXPECT_EQ(mixed(voices, 4), std::vector<std::int16_t>(8, 0));
}

TEST(SoundMixer, ClipsAtTheOutputRateComeOutSampleForSample) {
  auto clip = std::make_shared<PcmSound>();
  clip->rate = 48000;
  clip->channels = 2;
  clip->samples = {1, -2, 30000, -30000, 7, 8};
  Voices voices;
  voices.clip = clip;
  // A period of four frames: two high, two low. The second frame's 30000 plus the tone passes
  // 32767 and is held there, and the fourth frame has the tone alone because the clip has ended.
  voices.tone.frequency = 12000;  // added, and held at 16 bits
  const std::vector<std::int16_t> out = mixed(voices, 4);
  EXPECT_EQ(out, (std::vector<std::int16_t>{1 + kToneAmplitude, -2 + kToneAmplitude, 32767,
                                            -30000 + kToneAmplitude, 7 - kToneAmplitude,
                                            8 - kToneAmplitude, -kToneAmplitude, -kToneAmplitude}));
  EXPECT_EQ(voices.clip, nullptr);  // over after its three frames
}

TEST(SoundMixer, OtherRatesAreResampledAndMonoGoesToBothSides) {
  auto clip = std::make_shared<PcmSound>();
  clip->rate = 24000;
  clip->channels = 1;
  clip->samples = {0, 100, 200};
  Voices voices;
  voices.clip = clip;
  voices.clip_loops = true;
  // The clip advances half a sample a frame: 0, 0.5, 1 and so on to 2.5, then back to 0. At 2.5
  // the last sample, 200, is held and not blended with the first one of the next round.
  const std::vector<std::int16_t> out = mixed(voices, 8);
  // Half steps, between the samples linearly; the loop starts again after the third.
  EXPECT_EQ(out, (std::vector<std::int16_t>{0, 0, 50, 50, 100, 100, 150, 150, 200, 200, 200, 200, 0,
                                            0, 50, 50}));
  EXPECT_NE(voices.clip, nullptr);
}

}  // namespace
}  // namespace rastelle::sound
