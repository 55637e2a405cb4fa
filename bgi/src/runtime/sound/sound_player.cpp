#include "runtime/sound/sound_player.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/desktop/fault_report.h"
#include "platform/desktop/sound_output.h"
#include "platform/display/cooperative.h"
#include "runtime/program_end.h"
#include "runtime/sound/sound_mixer.h"

namespace rastelle::sound {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kStepFrames = desktop::kSoundRate / 100;  // 10 ms
// After an output failed, it is tried again at the next sound this much later at the earliest.
constexpr std::chrono::seconds kRetryAfter{2};

struct Player {
  std::mutex mutex;
  std::condition_variable wake;      // the thread: something plays now
  std::condition_variable finished;  // waiters of wait_for_clip
  Voices voices;
  std::uint64_t clip_number = 0;  // of the clip in `voices`, or of the last one
  bool thread_started = false;
};

// Never destroyed: the thread may run while the program's exit handlers do.
Player& player() {
  static Player* const p = new Player;
  return *p;
}

// The output as the thread keeps it; touched by the thread alone.
struct Output {
  const desktop::SoundOutput* table = nullptr;
  desktop::SoundStream* stream = nullptr;
  Clock::time_point failed_at{};
  bool failed = false;
  bool reported = false;

  void fail(const std::string& reason) {
    failed = true;
    failed_at = Clock::now();
    if (reported) return;
    reported = true;
    desktop::report_fault("sound", reason + "; sounds are silent");
  }
  // Opens the stream when there is none, unless a failure was too recent.
  void open_if_needed() {
    if (stream != nullptr || (failed && Clock::now() - failed_at < kRetryAfter)) return;
    std::string reason;
    stream = table->open(reason);
    if (stream == nullptr) {
      fail(reason);
    } else {
      failed = false;
    }
  }
  // Writes a step, or waits for its time when there is no stream.
  void write(const std::int16_t* samples, std::size_t frames, Clock::time_point& due) {
    due += std::chrono::microseconds(frames * 1000000 / desktop::kSoundRate);
    if (stream != nullptr) {
      std::string reason;
      if (table->write(stream, samples, frames, reason)) {
        due = Clock::now();  // the server paces the writes
        return;
      }
      table->close(stream);
      stream = nullptr;
      fail(reason);
    }
    std::this_thread::sleep_until(due);
  }
};

void run() {
  mark_library_thread();
  Player& p = player();
  Output output;
  output.table = &desktop::platform_sound_output();
  std::array<std::int16_t, kStepFrames * desktop::kSoundChannels> step{};
  Clock::time_point due = Clock::now();
  for (;;) {
    {
      std::unique_lock lock(p.mutex);
      if (!p.voices.any()) {
        p.wake.wait(lock, [&] { return p.voices.any(); });
        due = Clock::now();
      }
    }
    output.open_if_needed();
    {
      std::lock_guard lock(p.mutex);
      const bool had_clip = p.voices.clip != nullptr;
      mix(p.voices, desktop::kSoundRate, step.data(), kStepFrames);
      if (had_clip && p.voices.clip == nullptr) p.finished.notify_all();
    }
    output.write(step.data(), kStepFrames, due);
  }
}

// Without threads (platform/display/cooperative.h): what the thread would have mixed by now,
// written as far as the output takes it without waiting, whenever the library waits.
[[maybe_unused]] void cooperative_step() {
  static Output output;
  static Clock::time_point due{};
  Player& p = player();
  std::array<std::int16_t, kStepFrames * desktop::kSoundChannels> step{};
  for (int steps = 0; steps < 16; ++steps) {
    {
      std::lock_guard lock(p.mutex);
      if (!p.voices.any()) {
        due = Clock::time_point{};
        return;
      }
    }
    if (output.table == nullptr) output.table = &desktop::platform_sound_output();
    output.open_if_needed();
    const Clock::time_point now = Clock::now();
    if (due == Clock::time_point{}) due = now;
    if (output.stream != nullptr && output.table->room != nullptr) {
      if (output.table->room(output.stream) < kStepFrames) return;
    } else if (due > now) {
      return;  // no output: the sounds last as long, silent
    }
    {
      std::lock_guard lock(p.mutex);
      const bool had_clip = p.voices.clip != nullptr;
      mix(p.voices, desktop::kSoundRate, step.data(), kStepFrames);
      if (had_clip && p.voices.clip == nullptr) p.finished.notify_all();
    }
    due += std::chrono::microseconds(kStepFrames * 1000000 / desktop::kSoundRate);
    if (output.stream != nullptr) {
      std::string reason;
      if (!output.table->write(output.stream, step.data(), kStepFrames, reason)) {
        output.table->close(output.stream);
        output.stream = nullptr;
        output.fail(reason);
      }
    }
  }
}

// Starts the thread on first use; the caller holds the player's lock. A thread that cannot be
// started leaves the sounds silent (said once). Without threads the library's waits mix
// instead (cooperative_step).
void start_thread_locked(Player& p) {
  if (p.thread_started) return;
  p.thread_started = true;
  if constexpr (display::kCooperative) {
    display::add_cooperative_work(cooperative_step);
    return;
  }
  try {
    std::thread(run).detach();
  } catch (const std::system_error&) {
    desktop::report_fault("sound", "cannot start the sound thread; sounds are silent");
  }
}

}  // namespace

void set_tone(double frequency) {
  Player& p = player();
  std::lock_guard lock(p.mutex);
  // The same tone again keeps its phase: no click.
  if (p.voices.tone.frequency != frequency) p.voices.tone = SquareTone{frequency, 0};
  if (frequency > 0) start_thread_locked(p);
  p.wake.notify_one();
}

void start_beep(double frequency, std::int64_t ms) {
  Player& p = player();
  std::lock_guard lock(p.mutex);
  p.voices.beep = SquareTone{frequency, 0};
  p.voices.beep_frames = ms * desktop::kSoundRate / 1000;
  if (p.voices.beep_frames > 0) start_thread_locked(p);
  p.wake.notify_one();
}

std::uint64_t play_clip(std::shared_ptr<const PcmSound> clip, bool loop) {
  Player& p = player();
  std::lock_guard lock(p.mutex);
  p.voices.clip = std::move(clip);
  p.voices.clip_position = 0;
  p.voices.clip_loops = loop;
  const std::uint64_t number = ++p.clip_number;
  start_thread_locked(p);
  p.wake.notify_one();
  p.finished.notify_all();  // the clip replaced is over for its waiters
  return number;
}

void stop_clip() {
  Player& p = player();
  std::lock_guard lock(p.mutex);
  p.voices.clip = nullptr;
  p.finished.notify_all();
}

bool clip_playing() {
  Player& p = player();
  std::lock_guard lock(p.mutex);
  return p.voices.clip != nullptr;
}

void wait_for_clip(std::uint64_t number, std::chrono::milliseconds limit) {
  Player& p = player();
  const Clock::time_point deadline = Clock::now() + limit;
  std::unique_lock lock(p.mutex);
  while (p.clip_number == number && p.voices.clip != nullptr &&
         !program_end_requested.load(std::memory_order_relaxed)) {
    // Woken by the clip's end, a replacement, a stop; the program's end is looked at every
    // 20 ms.
    const Clock::time_point next = std::min(deadline, Clock::now() + std::chrono::milliseconds(20));
    if constexpr (display::kCooperative) {
      lock.unlock();  // no sound thread: the clip's time passes serving the windows
      display::cooperative_pause(static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count()));
      lock.lock();
    } else {
      p.finished.wait_until(lock, next);
    }
    if (Clock::now() >= deadline) return;
  }
}

}  // namespace rastelle::sound
