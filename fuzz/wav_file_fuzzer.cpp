// The WAV reader on arbitrary bytes: it must refuse or decode, never read out of bounds.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "runtime/sound/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  rastelle::sound::PcmSound sound;
  std::string reason;
  if (rastelle::sound::decode_wav(std::span<const std::uint8_t>(data, size), sound, reason) &&
      (sound.channels < 1 || sound.channels > 2 || sound.rate < 1 ||
       sound.samples.size() % sound.channels != 0))
    __builtin_trap();  // a decoded sound must be playable as it says
  return 0;
}
