// Bitmap console fonts in the PC Screen Font format (versions 1 and 2) with their Unicode table,
// as the Linux console uses them, read from a byte buffer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace rastelle::text {

struct BitmapFontData {
  int width = 0;   // pixels per glyph row
  int height = 0;  // rows per glyph
  int glyph_count = 0;
  int bytes_per_row = 0;
  std::vector<std::uint8_t> bits;            // glyph_count glyphs, rows padded to whole bytes
  std::unordered_map<char32_t, int> glyphs;  // Unicode character -> glyph index

  // Pixel (x, y) of a glyph; the leftmost pixel is the top bit of a row's first byte.
  bool pixel(int glyph, int x, int y) const {
    const std::size_t row =
        (std::size_t(glyph) * height + std::size_t(y)) * std::size_t(bytes_per_row);
    return (bits[row + std::size_t(x) / 8] >> (7 - x % 8)) & 1;
  }
  // The glyph of a character, or -1.
  int find(char32_t c) const {
    const auto it = glyphs.find(c);
    return it == glyphs.end() ? -1 : it->second;
  }
};

// The limits of what the parser accepts: generous for console fonts, bounded for any input.
inline constexpr int kMaxPsfGlyphSide = 64;
inline constexpr int kMaxPsfGlyphs = 65536;

// Parses a whole font file. Returns nothing for a buffer that is not a well-formed font within
// the limits above. A font without a Unicode table maps glyph i to character i.
std::optional<BitmapFontData> parse_psf(std::span<const std::uint8_t> bytes);

}  // namespace rastelle::text
