/*
 * Makes the shared lock, FreeType library and console font on first use and keeps each in a
 * function-local static, so later callers get the same pointer, including a null left by a failed
 * start or parse.
 */
#include "text/font_engine.h"

#include <array>
#include <cstdint>
#include <span>

#include "text/console_font_data.h"

namespace rastelle::text {
namespace {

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
    // A character the font already has keeps its own glyph, and nothing is added past
    // kMaxPsfGlyphs.
    if (font.find(extra.character) >= 0 || font.glyph_count >= kMaxPsfGlyphs) continue;
    // Eight bytes per glyph go at the end, so the old glyph_count is the new number: after 256
    // glyphs the next is 256, from byte 2048.
    font.bits.insert(font.bits.end(), std::begin(extra.rows), std::end(extra.rows));
    font.glyphs.emplace(extra.character, font.glyph_count++);
  }
}

}  // namespace

// Not recursive: choose_face locks it, so never call that while holding it.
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
