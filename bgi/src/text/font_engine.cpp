#include "text/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <sys/mman.h>

#include <array>
#include <cstdint>
#include <span>

#include "text/console_font_data.h"

namespace rastelle::text {
namespace {

// What fontconfig may need to load its configuration or match a face. It does not survive
// running out of memory in the middle (it crashes in its matcher), so it is not called without
// that much room; the text calls then use the console font.
constexpr std::size_t kFontconfigRoom = std::size_t{16} << 20;

// Characters of Windows-1252 that the console font lacks, drawn for this library in the same
// heavy 8 x 8 style: ellipsis, dagger, double dagger, circumflex accent, per mille sign.
struct ExtraGlyph {
  char32_t character;
  std::uint8_t rows[8];
};
constexpr ExtraGlyph kExtraGlyphs[] = {
    {0x2026, {0x00, 0x00, 0x00, 0x00, 0x00, 0xDB, 0xDB, 0x00}},
    {0x2020, {0x18, 0x18, 0x7E, 0x18, 0x18, 0x18, 0x18, 0x00}},
    {0x2021, {0x18, 0x7E, 0x18, 0x18, 0x18, 0x7E, 0x18, 0x00}},
    {0x02C6, {0x10, 0x38, 0x6C, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0x2030, {0x00, 0x62, 0x64, 0x08, 0x10, 0x2D, 0x4D, 0x00}},
};

void add_extra_glyphs(BitmapFontData& font) {
  if (font.width != 8 || font.height != 8) return;
  for (const ExtraGlyph& extra : kExtraGlyphs) {
    if (font.find(extra.character) >= 0 || font.glyph_count >= kMaxPsfGlyphs) continue;
    font.bits.insert(font.bits.end(), std::begin(extra.rows), std::end(extra.rows));
    font.glyphs.emplace(extra.character, font.glyph_count++);
  }
}

}  // namespace

std::mutex& engine_mutex() {
  static std::mutex* const mutex = new std::mutex;
  return *mutex;
}

FT_Library freetype_library() {
  static FT_Library const library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

bool fontconfig_room() {
  // Reserved and given back at once: under an address-space limit the reservation fails where
  // fontconfig would run out part way.
  void* room = mmap(nullptr, kFontconfigRoom, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return false;
  munmap(room, kFontconfigRoom);
  return true;
}

bool fontconfig_ready() {
  static bool ready = false;  // under engine_mutex
  if (!ready && fontconfig_room()) ready = FcInit() == FcTrue;
  return ready;
}

const BitmapFontData* console_font() {
  static const BitmapFontData* const font = []() -> const BitmapFontData* {
    auto parsed = parse_psf(std::span(kConsoleFontFile, kConsoleFontFileSize));
    if (!parsed) return nullptr;
    add_extra_glyphs(*parsed);
    return new BitmapFontData(std::move(*parsed));
  }();
  return font;
}

}  // namespace rastelle::text

// fontconfig 2.14 loses a few hundred bytes while it parses its configuration files, once per
// process; glibc's newlocale loses its list of LOCPATH's folders (some 40 bytes) on each call
// while LOCPATH is set, which the paper of a print asks for. Leak checking in sanitizer builds
// is told to expect those; every other leak still fails the run. This file is linked whenever
// text is drawn, so the hook comes with it.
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
