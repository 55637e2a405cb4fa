// WAV files: RIFF/WAVE with a "fmt " and a "data" chunk, their samples turned into 16-bit PCM.
// Kinds read: integer PCM of 8, 16, 24 or 32 bits, IEEE float of 32 or 64 bits, A-law and
// mu-law (also inside WAVE_FORMAT_EXTENSIBLE); one or two channels; rates of 1 Hz to 768 kHz.
// Anything else is refused with a reason; a data chunk that runs past the end of the file (as
// streams write them) is read as far as the file goes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "runtime/sound/pcm_sound.h"

namespace rastelle::sound {

// Files larger than this are refused rather than read whole (about 20 minutes of CD audio).
inline constexpr std::uintmax_t kLargestWavFile = std::uintmax_t{256} << 20;

// False with the reason (for a message) when the bytes are no WAV file of those kinds.
bool decode_wav(std::span<const std::uint8_t> bytes, PcmSound& sound, std::string& reason);

// Reads and decodes a file; false with the reason when it cannot be read or decoded.
bool read_wav_file(const std::string& path, PcmSound& sound, std::string& reason);

}  // namespace rastelle::sound
