// What is playing, and the mixing of it into the output's PCM (16-bit stereo at the output's
// rate): the tone of sound(), the tone of a Beep, and the sound of PlaySound. Plain computation;
// the sound thread (sound_player.h) calls it under its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "runtime/sound/pcm_sound.h"

namespace rastelle::sound {

// A square wave, half a period up and half down, of a frequency that the phase carries over from
// one mix to the next exactly (no drift, however many mixes a tone lasts).
struct SquareTone {
  double frequency = 0;  // cycles a second; 0 is silence
  double phase = 0;      // where in the period the next sample falls, 0 to 1
};

struct Voices {
  SquareTone tone;  // sound() until nosound()
  SquareTone beep;  // Beep, for beep_frames more frames
  std::int64_t beep_frames = 0;
  std::shared_ptr<const PcmSound> clip;  // PlaySound; null when none
  double clip_position = 0;              // in the clip's own frames
  bool clip_loops = false;
  bool any() const { return tone.frequency > 0 || beep_frames > 0 || clip != nullptr; }
};

// The tones' loudness: a quarter of full scale.
inline constexpr std::int16_t kToneAmplitude = 8192;

// Mixes `frames` frames at `rate` into `out` (2 samples a frame) and moves every voice on by as
// much: the beep's frames run down, a clip that reaches its end starts again when it loops and
// is let go (clip null) when it does not. A clip at the output's own rate comes out sample for
// sample; another is resampled linearly. Tones above half the rate, which it cannot carry, are
// silent. Mixed samples beyond 16 bits are held at its ends.
void mix(Voices& voices, int rate, std::int16_t* out, std::size_t frames);

}  // namespace rastelle::sound
