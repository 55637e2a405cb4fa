// The sound output of the Linux rows.
#pragma once

#include "platform/desktop/sound_output.h"

namespace rastelle::desktop {

// PulseAudio's simple API, loaded at run time (libpulse-simple.so.0), so that programs linked
// statically and machines without it still run: silent then. It serves PipeWire's PulseAudio
// server too, and honours PULSE_SERVER.
extern const SoundOutput kPulseSoundOutput;

}  // namespace rastelle::desktop
