// A sound in memory, as a WAV file gives it: 16-bit samples at the file's own rate, one or two
// channels interleaved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rastelle::sound {

struct PcmSound {
  int rate = 0;      // frames a second
  int channels = 0;  // 1 or 2
  std::vector<std::int16_t> samples;
  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
};

}  // namespace rastelle::sound
