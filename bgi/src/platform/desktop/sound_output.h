// Sound to the desktop's sound server: a stream of PCM that the library's sound thread writes
// (runtime/sound), behind a small table that each platform gives in its row of the desktop
// services (services.h). The stream is 16-bit signed
// stereo, interleaved, at kSoundRate frames a second.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rastelle::desktop {

inline constexpr int kSoundRate = 48000;
inline constexpr int kSoundChannels = 2;

// What an output knows of one open stream; each output derives its own record from it.
struct SoundStream {};

struct SoundOutput {
  const char* name;
  // Opens a stream; null with the reason in `error` when there is nothing to play to (no
  // library, no server). May take as long as the server takes to answer.
  SoundStream* (*open)(std::string& error);
  // Writes `frames` frames (kSoundChannels samples each), waiting while the server's buffer is
  // full; false with the reason in `error` when the stream broke (the server went away).
  bool (*write)(SoundStream* stream, const std::int16_t* samples, std::size_t frames,
                std::string& error);
  void (*close)(SoundStream* stream);
  // How many frames `write` takes now without waiting; null where the output does not tell.
  // A build without threads (platform/display/cooperative.h) writes only that many.
  std::size_t (*room)(SoundStream* stream);
};

// The output of the platform that RASTELLE_BACKEND chooses (services.h: PulseAudio for x11 and
// headless); one whose streams never open where the platform has none.
const SoundOutput& platform_sound_output();

}  // namespace rastelle::desktop
