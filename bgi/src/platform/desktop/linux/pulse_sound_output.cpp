// The PulseAudio output: the simple API's blocking playback stream, with the library found by
// dlopen on first use (never in a statically linked program). A buffer of about 50 ms keeps a
// tone's start and end close to the calls that start and stop it.
#include <dlfcn.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <sys/auxv.h>

#include <mutex>
#include <new>

#include "platform/desktop/linux/pulse_sound_output.h"

namespace rastelle::desktop {
namespace {

constexpr const char* kLibrary = "libpulse-simple.so.0";
constexpr std::uint32_t kBufferMs = 50;

struct PulseLibrary {
  decltype(&pa_simple_new) simple_new = nullptr;
  decltype(&pa_simple_write) simple_write = nullptr;
  decltype(&pa_simple_free) simple_free = nullptr;
  decltype(&pa_strerror) strerror = nullptr;
  std::string missing;  // why it could not be loaded; empty when it was
};

// Loaded once and never unloaded: streams may be open until the process ends.
const PulseLibrary& library() {
  static const PulseLibrary* const loaded = [] {
    auto* lib = new PulseLibrary;
    // A statically linked program has no dynamic loader (its auxiliary vector names none): a
    // shared library loaded into it would bring a second C library, so none is loaded.
    if (getauxval(AT_BASE) == 0) {
      lib->missing =
          "the program is linked statically, and sound needs the shared " + std::string(kLibrary);
      return lib;
    }
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      lib->missing = std::string(kLibrary) + " could not be loaded";
      return lib;
    }
    lib->simple_new = reinterpret_cast<decltype(&pa_simple_new)>(dlsym(handle, "pa_simple_new"));
    lib->simple_write =
        reinterpret_cast<decltype(&pa_simple_write)>(dlsym(handle, "pa_simple_write"));
    lib->simple_free = reinterpret_cast<decltype(&pa_simple_free)>(dlsym(handle, "pa_simple_free"));
    // From libpulse, which the simple API's library brings with it.
    lib->strerror = reinterpret_cast<decltype(&pa_strerror)>(dlsym(handle, "pa_strerror"));
    if (lib->simple_new == nullptr || lib->simple_write == nullptr || lib->simple_free == nullptr ||
        lib->strerror == nullptr)
      lib->missing = std::string(kLibrary) + " lacks the calls of the simple API";
    return lib;
  }();
  return *loaded;
}

struct PulseStream : SoundStream {
  pa_simple* simple = nullptr;
};

std::string reason(const PulseLibrary& lib, int code) {
  const char* text = lib.strerror(code);
  return text != nullptr ? text : "error " + std::to_string(code);
}

SoundStream* open(std::string& error) {
  const PulseLibrary& lib = library();
  if (!lib.missing.empty()) {
    error = lib.missing;
    return nullptr;
  }
  pa_sample_spec spec{};
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = kSoundRate;
  spec.channels = kSoundChannels;
  pa_buffer_attr buffer{};
  buffer.maxlength = static_cast<std::uint32_t>(-1);
  buffer.tlength = kSoundRate * kSoundChannels * 2 * kBufferMs / 1000;
  buffer.prebuf = static_cast<std::uint32_t>(-1);
  buffer.minreq = static_cast<std::uint32_t>(-1);
  buffer.fragsize = static_cast<std::uint32_t>(-1);
  int code = 0;
  pa_simple* simple = lib.simple_new(nullptr, "Rastelle", PA_STREAM_PLAYBACK, nullptr, "sound",
                                     &spec, nullptr, &buffer, &code);
  if (simple == nullptr) {
    error = "no sound server (" + reason(lib, code) + ")";
    return nullptr;
  }
  auto* stream = new (std::nothrow) PulseStream;
  if (stream == nullptr) {
    lib.simple_free(simple);
    error = "out of memory";
    return nullptr;
  }
  stream->simple = simple;
  return stream;
}

bool write(SoundStream* stream, const std::int16_t* samples, std::size_t frames,
           std::string& error) {
  const PulseLibrary& lib = library();
  int code = 0;
  if (lib.simple_write(static_cast<PulseStream*>(stream)->simple, samples,
                       frames * kSoundChannels * sizeof(std::int16_t), &code) < 0) {
    error = "the sound server went away (" + reason(lib, code) + ")";
    return false;
  }
  return true;
}

void close(SoundStream* stream) {
  auto* pulse = static_cast<PulseStream*>(stream);
  library().simple_free(pulse->simple);
  delete pulse;
}

}  // namespace

const SoundOutput kPulseSoundOutput = {
    .name = "pulseaudio",
    .open = open,
    .write = write,
    .close = close,
    .room = nullptr,  // the sound thread writes, waiting as the server takes it
};

}  // namespace rastelle::desktop
