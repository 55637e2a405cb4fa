// The browser's sound output: the sound thread writes its PCM into a ring in the shared memory,
// which the page's WebAudio graph plays (library_rastelle_sound.js). A page may start sound only
// after the user has clicked or pressed a key in it: until then the page says so once, on the
// console pane, and what is written meanwhile passes in silence at its own pace, so that sounds
// keep their timing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "platform/desktop/sound_output.h"

namespace rastelle::desktop::web {

// The ring shared with the page, read by byte offset there (`RingLayout`): keep both in step.
struct SoundRing : SoundStream {
  std::atomic<std::uint32_t> written{0};  // frames written so far (counting round)
  std::atomic<std::uint32_t> played{0};   // frames the page has taken; notified as a futex
  std::atomic<std::int32_t> running{0};   // 1 while the page's audio runs
  std::int32_t capacity = 0;              // frames
  std::int16_t* samples = nullptr;        // capacity frames of kSoundChannels samples
  // Without threads: since when nothing plays, and the frames passed in silence since then.
  std::chrono::steady_clock::time_point silent_since{};
  std::size_t silent_frames = 0;
};
static_assert(sizeof(void*) == 4 && offsetof(SoundRing, written) == 0 &&
              offsetof(SoundRing, played) == 4 && offsetof(SoundRing, running) == 8 &&
              offsetof(SoundRing, capacity) == 12 && offsetof(SoundRing, samples) == 16);

extern const SoundOutput kPageSoundOutput;

}  // namespace rastelle::desktop::web
