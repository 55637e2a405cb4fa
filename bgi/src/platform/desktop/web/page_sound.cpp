/*
 * Carries 16-bit PCM to the page through a ring with one writer. `open` allocates the ring and
 * registers it with the page, `write` copies frames in and advances `written`, and the page
 * advances `played` as it takes them. While `running` is 0 nothing enters the ring: `write` drops
 * the frames, and `room` reports how many are due by the clock. `close` tells the page first and
 * frees the memory afterwards, since the page reads it.
 */
#include "platform/desktop/web/page_sound.h"

#include <emscripten/threading.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <thread>

#include "platform/desktop/web/page_desktop_calls.h"
#include "platform/display/cooperative.h"

namespace rastelle::desktop::web {
namespace {

// About 85 ms at 48 kHz: what the page plays ahead of the mixer.
constexpr std::int32_t kRingFrames = 4096;
constexpr double kWaitMs = 50;

SoundRing* ring_of(SoundStream* stream) {
  return static_cast<SoundRing*>(stream);
}

SoundStream* open(std::string& error) {
  auto* ring = new (std::nothrow) SoundRing;
  if (ring != nullptr) {
    ring->capacity = kRingFrames;
    ring->samples = new (std::nothrow) std::int16_t[kRingFrames * kSoundChannels]();
  }
  if (ring == nullptr || ring->samples == nullptr) {
    delete ring;
    error = "out of memory";
    return nullptr;
  }
  // Zero means the page did not take the ring, so both allocations are freed here.
  if (rastelle_page_open_sound(ring) == 0) {
    delete[] ring->samples;
    delete ring;
    error = "this browser has no WebAudio";
    return nullptr;
  }
  return ring;
}

// Without threads, frames that nothing plays (the page's audio has not started) are taken as
// fast as time passes.
std::size_t room(SoundStream* stream) {
  SoundRing& ring = *ring_of(stream);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point now = Clock::now();
  if (ring.running.load(std::memory_order_acquire) == 0) {
    // A default time_point marks that no silent spell is being timed; the first call in a spell
    // starts its clock.
    if (ring.silent_since == Clock::time_point{}) ring.silent_since = now;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(now - ring.silent_since).count();
    const auto due = static_cast<std::size_t>(elapsed * kSoundRate / 1000000);
    // At 48 kHz, 20,000 microseconds make 960 frames due; with 500 already passed, 460 are
    // returned. The comparison keeps the unsigned subtraction from wrapping.
    return std::min<std::size_t>(due > ring.silent_frames ? due - ring.silent_frames : 0,
                                 static_cast<std::size_t>(ring.capacity));
  }
  ring.silent_since = Clock::time_point{};
  ring.silent_frames = 0;
  // Both counters wrap at 2^32, and unsigned subtraction still gives the fill: written 5 and
  // played 4294967295 make 6.
  const std::uint32_t used =
      ring.written.load(std::memory_order_relaxed) - ring.played.load(std::memory_order_acquire);
  return static_cast<std::size_t>(static_cast<std::uint32_t>(ring.capacity) - used);
}

bool write(SoundStream* stream, const std::int16_t* samples, std::size_t frames, std::string&) {
  SoundRing& ring = *ring_of(stream);
  const auto capacity = static_cast<std::uint32_t>(ring.capacity);
  while (frames > 0) {
    if (ring.running.load(std::memory_order_acquire) == 0) {
      // Nothing plays yet: the frames pass in silence, taking their time (without threads the
      // caller paces them by `room`).
      if constexpr (display::kCooperative)
        ring.silent_frames += frames;
      else
        std::this_thread::sleep_for(std::chrono::microseconds(frames * 1000000 / kSoundRate));
      return true;
    }
    const std::uint32_t written = ring.written.load(std::memory_order_relaxed);
    const std::uint32_t played = ring.played.load(std::memory_order_acquire);
    const std::uint32_t room = capacity - (written - played);
    if (room == 0) {
      // The wait returns at once if `played` has moved since it was read, so no wake-up is missed.
      // The timeout lets the loop look at `running` again.
      emscripten_futex_wait(&ring.played, played, kWaitMs);
      continue;
    }
    const std::uint32_t n = std::min<std::uint32_t>(room, static_cast<std::uint32_t>(frames));
    for (std::uint32_t i = 0; i < n; ++i) {
      // The counter's own wrap does not disturb the slots, because 4096 divides 2^32: slot 4095 is
      // followed by slot 0.
      const std::uint32_t slot = (written + i) % capacity;
      for (int c = 0; c < kSoundChannels; ++c)
        ring.samples[slot * kSoundChannels + c] = samples[i * kSoundChannels + c];
    }
    // Stored after the samples with release order, so a reader that sees the new count through an
    // acquire load also sees the frames.
    ring.written.store(written + n, std::memory_order_release);
    samples += static_cast<std::size_t>(n) * kSoundChannels;
    frames -= n;
  }
  return true;
}

void close(SoundStream* stream) {
  SoundRing* ring = ring_of(stream);
  rastelle_page_close_sound(ring);
  delete[] ring->samples;
  delete ring;
}

}  // namespace

const SoundOutput kPageSoundOutput = {
    .name = "webaudio",
    .open = open,
    .write = write,
    .close = close,
    .room = room,
};

}  // namespace rastelle::desktop::web
