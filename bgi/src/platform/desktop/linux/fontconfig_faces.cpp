// Font files on the Linux rows: fontconfig finds the face of a family (services.h).
#include "platform/desktop/linux/fontconfig_faces.h"

#include <fontconfig/fontconfig.h>
#include <sys/mman.h>

#include <memory>
#include <mutex>
#include <string_view>

namespace rastelle::desktop::fontconfig {
namespace {

// What fontconfig may need to load its configuration or match a face. It does not survive
// running out of memory in the middle (it crashes in its matcher), so it is not called without
// that much room; the text calls then use the console font.
constexpr std::size_t kFontconfigRoom = std::size_t{16} << 20;

std::mutex& fontconfig_mutex() {
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}

// Whether there is room in memory for one call into fontconfig.
bool fontconfig_room() {
  // Reserved and given back at once: under an address-space limit the reservation fails where
  // fontconfig would run out part way.
  void* room = mmap(nullptr, kFontconfigRoom, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, kFontconfigRoom);
  return true;
}

// Whether fontconfig has its configuration; starts it on first use. Call with fontconfig_mutex
// held. False, to be asked again later, while memory is too short for fontconfig to work safely.
bool fontconfig_ready() {
  static bool ready = false;  // under fontconfig_mutex
  if (!ready && fontconfig_room()) ready = FcInit() == FcTrue;
  return ready;
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// fontconfig's best scalable face for one family; null when the family is not installed (a
// generic family accepts whatever fontconfig substitutes). Call with fontconfig_mutex held.
std::optional<FaceFile> match_family(const FaceQuery& query) {
  const std::string& family = query.family;
  const std::nullopt_t choice = std::nullopt;
  Pattern pattern(FcPatternCreate());
  if (!pattern) return choice;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, query.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, query.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return choice;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || result != FcResultMatch) return choice;

  FcChar8* matched_family = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  FcBool scalable = FcFalse;
  int weight = FC_WEIGHT_REGULAR;
  if (FcPatternGetString(match.get(), FC_FAMILY, 0, &matched_family) != FcResultMatch ||
      FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
    return choice;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable);
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
  // fontconfig marks a regular face that it would embolden for a bold request.
  FcBool synthetic_bold = FcFalse;
  FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &synthetic_bold);
  if (!scalable) return choice;
  const std::string_view got(reinterpret_cast<const char*>(matched_family));
  if (!is_generic_family(family) && !same_font_name(got, family)) {
    // A family may carry several names ("DejaVu Sans,DejaVu Sans Condensed"): accept any.
    bool named = false;
    FcChar8* other = nullptr;
    for (int i = 1; FcPatternGetString(match.get(), FC_FAMILY, i, &other) == FcResultMatch; ++i)
      named = named || same_font_name(reinterpret_cast<const char*>(other), family);
    if (!named) return choice;
  }
  FaceFile face;
  face.file = reinterpret_cast<const char*>(file);
  face.index = index;
  face.family = std::string(got);
  face.bold = weight >= FC_WEIGHT_DEMIBOLD && !synthetic_bold;
  return face;
}

}  // namespace

bool prepare_fonts() {
  std::lock_guard lock(fontconfig_mutex());
  return fontconfig_ready();
}

std::optional<FaceFile> find_face(const FaceQuery& query) {
  std::lock_guard lock(fontconfig_mutex());
  if (!fontconfig_ready() || !fontconfig_room()) return std::nullopt;
  return match_family(query);
}

}  // namespace rastelle::desktop::fontconfig

// fontconfig 2.14 loses a few hundred bytes while it parses its configuration files, once per
// process; glibc's newlocale loses its list of LOCPATH's folders (some 40 bytes) on each call
// while LOCPATH is set, which the paper of a print asks for (locale_paper.h). Leak checking in
// sanitizer builds is told to expect those; every other leak still fails the run. This file is
// linked with the Linux rows' services, so the hook comes with them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RASTELLE_LEAK_CHECKED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define RASTELLE_LEAK_CHECKED 1
#endif
#ifdef RASTELLE_LEAK_CHECKED
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:argz_add_sep\n";
}
#endif
