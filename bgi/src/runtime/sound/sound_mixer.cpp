/*
 * Mixes the tone, the beep and the clip into stereo frames, one frame at a time. Each frame sums
 * the voices as plain ints and clamps only at the end. The position of every voice lives in
 * Voices, so successive calls join without a seam; the caller must keep others off it meanwhile.
 */
#include "runtime/sound/sound_mixer.h"

#include <algorithm>
#include <cmath>

namespace rastelle::sound {
namespace {

// The next sample of a tone, moving its phase on by one sample.
int next_sample(SquareTone& tone, int rate) {
  if (tone.frequency <= 0 || tone.frequency * 2 > rate) return 0;
  const int sample = tone.phase < 0.5 ? kToneAmplitude : -kToneAmplitude;
  tone.phase += tone.frequency / rate;
  // Keeps the fraction only: at a quarter of the rate the phase runs 0, 0.25, 0.5, 0.75, 0, two
  // samples up and two down.
  tone.phase -= std::floor(tone.phase);
  return sample;
}

// The clip's sample of `channel` at its current position, between two frames linearly.
int clip_sample(const PcmSound& clip, double position, int channel) {
  const std::size_t frames = clip.frames();
  const auto first = static_cast<std::size_t>(position);
  const double weight = position - static_cast<double>(first);
  const int c = clip.channels == 1 ? 0 : channel;
  const int a = clip.samples[first * clip.channels + c];
  // The last frame has no successor to blend with, so it is held instead of reading past the
  // samples.
  if (weight == 0 || first + 1 >= frames) return a;
  const int b = clip.samples[(first + 1) * clip.channels + c];
  return static_cast<int>(std::lround(a + (b - a) * weight));
}

std::int16_t clamp16(int v) {
  return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

}  // namespace

void mix(Voices& voices, int rate, std::int16_t* out, std::size_t frames) {
  for (std::size_t i = 0; i < frames; ++i) {
    int tones = next_sample(voices.tone, rate);
    if (voices.beep_frames > 0) {
      tones += next_sample(voices.beep, rate);
      --voices.beep_frames;
    }
    int left = tones, right = tones;
    // An empty clip must go before clip_sample, which would index into no samples.
    if (voices.clip != nullptr && voices.clip->frames() == 0) voices.clip = nullptr;
    if (voices.clip != nullptr) {
      const PcmSound& clip = *voices.clip;
      left += clip_sample(clip, voices.clip_position, 0);
      right += clip_sample(clip, voices.clip_position, 1);
      voices.clip_position += static_cast<double>(clip.rate) / rate;
      if (voices.clip_position >= static_cast<double>(clip.frames())) {
        if (voices.clip_loops) {
          // Keeps the overshoot, so a loop stays in time: 100.5 in a clip of 100 frames goes on at
          // 0.5.
          voices.clip_position =
              std::fmod(voices.clip_position, static_cast<double>(clip.frames()));
        } else {
          voices.clip = nullptr;
        }
      }
    }
    out[2 * i] = clamp16(left);
    out[2 * i + 1] = clamp16(right);
  }
}

}  // namespace rastelle::sound
