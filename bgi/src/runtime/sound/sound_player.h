// The library's sound thread: it mixes what is playing (sound_mixer.h) in steps of 10 ms and
// writes it to the platform's sound output (platform/desktop/sound_output.h), opened on first
// use. No call waits for the output: calls only change what plays, under the player's lock, and
// wake the thread. Without an output (no library, no server) the thread runs on by the clock,
// silent, so that a sound still lasts as long; the first failure says so once on stderr.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "runtime/sound/pcm_sound.h"

namespace rastelle::sound {

// The square tone of sound(), until set to 0 (nosound).
void set_tone(double frequency);
// A square tone of that frequency for that many milliseconds, in place of an earlier one.
void start_beep(double frequency, std::int64_t ms);
// Plays a clip in place of the one playing; returns its number, for wait_for_clip.
std::uint64_t play_clip(std::shared_ptr<const PcmSound> clip, bool loop);
// Stops the clip playing, if any.
void stop_clip();
// Whether a clip is playing now.
bool clip_playing();
// Waits until clip `number` has played to its end or was stopped or replaced, at most `limit`;
// also returns when the program's end was asked for (the close button).
void wait_for_clip(std::uint64_t number, std::chrono::milliseconds limit);

}  // namespace rastelle::sound
