/*
 * Looks up the chosen platform's sound table and, where there is none, hands out a built-in table
 * whose open and write fail with a reason, so callers always get a table and learn of missing
 * sound by opening a stream.
 */
#include "platform/desktop/sound_output.h"

#include "platform/desktop/services.h"

namespace rastelle::desktop {
namespace {

SoundStream* open_nothing(std::string& error) {
  error = "there is no sound output on this platform";
  return nullptr;
}

bool write_nothing(SoundStream*, const std::int16_t*, std::size_t, std::string& error) {
  error = "there is no sound output on this platform";
  return false;
}

void close_nothing(SoundStream*) {}

constexpr SoundOutput kNoSoundOutput = {
    .name = "none",
    .open = open_nothing,
    .write = write_nothing,
    .close = close_nothing,
    .room = nullptr,
};

}  // namespace

const SoundOutput& platform_sound_output() {
  const DesktopServices* services = chosen_services();
  // Both cases end here: no services row for the chosen platform, or a row without sound.
  if (services == nullptr || services->sound_output == nullptr) return kNoSoundOutput;
  return *services->sound_output;
}

}  // namespace rastelle::desktop
