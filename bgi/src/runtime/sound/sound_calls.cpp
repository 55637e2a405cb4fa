// The sound calls: sound and nosound of dos.h, Beep and PlaySound of the Windows calls.
#include <dos.h>
#include <graphics.h>

#include <chrono>
#include <memory>
#include <new>
#include <string>

#include "platform/desktop/fault_report.h"
#include "runtime/sound/sound_player.h"
#include "runtime/sound/wav_file.h"

namespace {

// Beep's frequencies, as Windows takes them.
constexpr DWORD kLowestBeep = 37;
constexpr DWORD kHighestBeep = 32767;
// A synchronous PlaySound waits at most this much longer than its sound lasts (a stalled sound
// server must not hold the program for ever).
constexpr std::chrono::milliseconds kSyncGrace{1000};

void report(LPCSTR name, const std::string& reason) {
  rastelle::desktop::report_fault("PlaySound", std::string(name) + ": " + reason);
}

}  // namespace

void sound(unsigned frequency) {
  rastelle::sound::set_tone(frequency);
}

void nosound(void) {
  rastelle::sound::set_tone(0);
}

BOOL Beep(DWORD frequency, DWORD duration) {
  if (frequency < kLowestBeep || frequency > kHighestBeep) return FALSE;
  rastelle::sound::start_beep(frequency, duration);
  Sleep(duration);  // the tone plays meanwhile; the windows go on repainting
  return TRUE;
}

BOOL PlaySoundA(LPCSTR name, HMODULE, DWORD flags) {
  if (name == nullptr || (flags & SND_PURGE) != 0) {
    rastelle::sound::stop_clip();
    return TRUE;
  }
  if ((flags & SND_NOSTOP) != 0 && rastelle::sound::clip_playing()) return FALSE;
  auto clip = std::make_shared<rastelle::sound::PcmSound>();
  std::string reason;
  try {
    if (!rastelle::sound::read_wav_file(name, *clip, reason)) {
      report(name, reason);
      return FALSE;
    }
  } catch (const std::bad_alloc&) {
    report(name, "not enough memory to hold it");
    return FALSE;
  }
  if (clip->frames() == 0) {
    rastelle::sound::stop_clip();  // a sound of no length replaces the one playing, as any
    return TRUE;
  }
  const auto length =
      std::chrono::milliseconds(static_cast<std::int64_t>(clip->frames()) * 1000 / clip->rate + 1);
  // A looping sound never ends: it plays asynchronously whatever the flags say.
  const bool loop = (flags & SND_LOOP) != 0;
  const std::uint64_t number = rastelle::sound::play_clip(std::move(clip), loop);
  if ((flags & SND_ASYNC) == 0 && !loop)
    rastelle::sound::wait_for_clip(number, length + kSyncGrace);
  return TRUE;
}

BOOL PlaySound(LPCSTR name, HMODULE module, DWORD flags) {
  return PlaySoundA(name, module, flags);
}
