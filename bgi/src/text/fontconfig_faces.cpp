// Faces through fontconfig, the way the desktop finds them.
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>

#include <cstddef>
#include <memory>

#include "text/face_lookup.h"

namespace rastelle::text {
namespace {

// What fontconfig may need to load its configuration or match a face. It does not survive
// running out of memory in the middle (it crashes in its matcher), so it is not called without
// that much room; the text calls then use the console font.
constexpr std::size_t kFontconfigRoom = std::size_t{16} << 20;

bool fontconfig_room() {
  // Reserved and given back at once: under an address-space limit the reservation fails where
  // fontconfig would run out part way.
  void* room = mmap(nullptr, kFontconfigRoom, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, kFontconfigRoom);
  return true;
}

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

}  // namespace

bool face_lookup_ready() {
  static bool ready = false;  // under engine_mutex
  if (!ready && fontconfig_room()) ready = FcInit() == FcTrue;
  return ready && fontconfig_room();
}

std::optional<InstalledFace> look_up_face(const std::string& family, bool bold, bool italic) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;

  InstalledFace face;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  face.file = reinterpret_cast<const char*>(file);
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i)
    face.families.emplace_back(reinterpret_cast<const char*>(name));
  if (face.families.empty()) return std::nullopt;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &face.index);
  FcBool scalable = FcFalse;
  FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable);
  face.scalable = scalable == FcTrue;
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &face.weight);
  // fontconfig marks a regular face that it would embolden for a bold request.
  FcBool synthetic_bold = FcFalse;
  FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &synthetic_bold);
  face.synthetic_bold = synthetic_bold == FcTrue;
  return face;
}

}  // namespace rastelle::text
