/*
 * Turns the bytes of a WAV file into 16-bit samples, interleaved by channel. The file reader
 * gathers the whole file in memory, up to a size limit, and passes it to the decoder, which walks
 * the chunks in file order. The format chunk must come before the data chunk, because its checked
 * fields decide how far apart frames lie and which conversion each sample gets. On failure the
 * caller gets a reason and its sound is left as it was, since it is written only once a data chunk
 * with a known format is reached.
 */
#include "runtime/sound/wav_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace rastelle::sound {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatALaw = 6;
constexpr std::uint16_t kFormatMuLaw = 7;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kHighestRate = 768000;

// Built byte by byte, low byte first, so neither the host's byte order nor the alignment of p
// matters: 0x44 0xAC gives 0xAC44, 44100.
std::uint16_t u16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  std::uint32_t rate = 0;
  int block_align = 0;
  int bits = 0;
};

// The G.711 expansions, to 16 bits.
int from_a_law(std::uint8_t code) {
  // A-law is stored with every other bit inverted, which this undoes. Code 0xAA becomes 0xFF:
  // exponent 7, magnitude (248 + 256) << 6 = 32256, positive because the top bit is set.
  code ^= 0x55;
  const int exponent = (code >> 4) & 7;
  int magnitude = ((code & 0x0F) << 4) + 8;
  if (exponent != 0) magnitude = (magnitude + 0x100) << (exponent - 1);
  return (code & 0x80) != 0 ? magnitude : -magnitude;
}
int from_mu_law(std::uint8_t code) {
  // Mu-law is stored with all bits inverted, and here a set top bit means negative. Code 0x00
  // becomes 0xFF: (120 + 132) << 7, less the bias of 132, gives -32124; code 0xFF gives 0.
  code = static_cast<std::uint8_t>(~code);
  const int exponent = (code >> 4) & 7;
  const int magnitude = ((((code & 0x0F) << 3) + 0x84) << exponent) - 0x84;
  return (code & 0x80) != 0 ? -magnitude : magnitude;
}

std::int16_t from_float(double v) {
  // Without this test fmin would pass over the NaN and return 1.0, a sample at full volume.
  if (!(v == v)) return 0;  // NaN
  return static_cast<std::int16_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, v)) * 32767.0));
}

// One sample at p as 16 bits; the format has been checked.
std::int16_t sample_at(const Format& f, const std::uint8_t* p) {
  switch (f.tag) {
    case kFormatPcm:
      switch (f.bits) {
        case 8:
          // Silence is 128, so 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
          return static_cast<std::int16_t>((p[0] - 128) * 256);  // 8-bit PCM is unsigned
        case 16:
          return static_cast<std::int16_t>(u16(p));
        case 24:
          // The low byte is dropped and the upper two are kept, without rounding; 32-bit samples
          // lose their two low bytes the same way.
          return static_cast<std::int16_t>(u16(p + 1));
        default:
          return static_cast<std::int16_t>(u16(p + 2));
      }
    case kFormatFloat:
      if (f.bits == 32) {
        float v;
        const std::uint32_t bits = u32(p);
        std::memcpy(&v, &bits, sizeof v);
        return from_float(v);
      } else {
        double v;
        const std::uint64_t bits = u32(p) | (static_cast<std::uint64_t>(u32(p + 4)) << 32);
        std::memcpy(&v, &bits, sizeof v);
        return from_float(v);
      }
    case kFormatALaw:
      return static_cast<std::int16_t>(from_a_law(p[0]));
    // Only mu-law is left here, because read_format refuses every other tag.
    default:
      return static_cast<std::int16_t>(from_mu_law(p[0]));
  }
}

bool read_format(const std::uint8_t* p, std::uint32_t size, Format& f, std::string& reason) {
  if (size < 16) {
    reason = "its format chunk is too short";
    return false;
  }
  f.tag = u16(p);
  f.channels = u16(p + 2);
  f.rate = u32(p + 4);
  f.block_align = u16(p + 12);
  f.bits = u16(p + 14);
  // WAVE_FORMAT_EXTENSIBLE names the real format in the first two bytes of its sub-format.
  if (f.tag == kFormatExtensible) {
    // Checked before the sub-format at offset 24 is read, as the 16 bytes required so far do not
    // reach it.
    if (size < 40) {
      reason = "its extensible format chunk is too short";
      return false;
    }
    f.tag = u16(p + 24);
  }
  // Judged by the tag after any replacement above, so an extensible format that names itself
  // extensible again is refused.
  bool known = false;
  switch (f.tag) {
    case kFormatPcm:
      known = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
      break;
    case kFormatFloat:
      known = f.bits == 32 || f.bits == 64;
      break;
    case kFormatALaw:
    case kFormatMuLaw:
      known = f.bits == 8;
      break;
    default:
      break;
  }
  if (!known) {
    reason = "its samples (format " + std::to_string(f.tag) + ", " + std::to_string(f.bits) +
             " bits) are of a kind that cannot be played";
    return false;
  }
  if (f.channels < 1 || f.channels > 2) {
    reason = "it has " + std::to_string(f.channels) + " channels (1 or 2 can be played)";
    return false;
  }
  // The rate is still unsigned here, so a huge value is refused rather than turning negative; the
  // limit also makes the later conversion to int lossless.
  if (f.rate < 1 || f.rate > kHighestRate) {
    reason = "its rate of " + std::to_string(f.rate) + " Hz cannot be played";
    return false;
  }
  // A frame is at least its samples; a larger block alignment pads each frame.
  if (f.block_align < f.channels * (f.bits / 8)) f.block_align = f.channels * (f.bits / 8);
  return true;
}

}  // namespace

bool decode_wav(std::span<const std::uint8_t> bytes, PcmSound& sound, std::string& reason) {
  // The length is tested first because the comparisons read up to byte 12. The size stored in
  // bytes 4 to 7 is not consulted.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    reason = "it is not a WAV file";
    return false;
  }
  Format format;
  bool have_format = false;
  std::size_t at = 12;
  // Room for a whole chunk header is what keeps the subtraction for `available` from wrapping
  // below zero.
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t declared = u32(chunk + 4);
    const std::size_t available = bytes.size() - at - 8;
    // A chunk that claims more than the file holds is read as far as it goes.
    const std::size_t size = declared < available ? declared : available;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (!read_format(chunk + 8, static_cast<std::uint32_t>(size), format, reason)) return false;
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) {
        reason = "its samples come before their format";
        return false;
      }
      // The divisor is never 0, since read_format raises it to at least one frame's samples. An
      // incomplete last frame is dropped: 10 bytes of 16-bit stereo make 2 frames, and 2 bytes are
      // left out.
      const std::size_t frames = size / format.block_align;
      sound.rate = static_cast<int>(format.rate);
      sound.channels = format.channels;
      sound.samples.resize(frames * format.channels);
      const int bytes_per_sample = format.bits / 8;
      for (std::size_t i = 0; i < frames; ++i) {
        const std::uint8_t* frame = chunk + 8 + i * format.block_align;
        for (int c = 0; c < format.channels; ++c)
          sound.samples[i * format.channels + c] = sample_at(format, frame + c * bytes_per_sample);
      }
      // The first data chunk ends the search, even one with no whole frame, which succeeds with no
      // samples.
      return true;
    }
    at += 8 + size + (size & 1);  // chunks are padded to an even length
  }
  reason = have_format ? "it holds no samples" : "it has no format chunk";
  return false;
}

bool read_wav_file(const std::string& path, PcmSound& sound, std::string& reason) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (file == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[65536];
  for (;;) {
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
    if (n == 0) break;
    // Tested before the append, so the buffer never grows past the limit; a file of exactly that
    // size is accepted.
    if (bytes.size() + n > kLargestWavFile) {
      reason = "it is larger than " + std::to_string(kLargestWavFile >> 20) + " MiB";
      return false;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  // fread returns 0 both at the end and on an error, and only this tells a failed read from a
  // complete file.
  if (std::ferror(file.get())) {
    reason = std::strerror(errno);
    return false;
  }
  return decode_wav(bytes, sound, reason);
}

}  // namespace rastelle::sound
