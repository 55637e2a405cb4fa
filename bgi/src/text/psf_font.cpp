/*
 * Turns the bytes of a console font into glyph bitmaps and a map from characters to glyph indexes.
 * parse_psf tells the two versions apart by their leading bytes, brings both headers to the same
 * few values, and then checks and copies the bitmaps in one shared path. What follows the bitmaps
 * goes to the table reader of that version, or characters are numbered directly when the header
 * announces no table.
 */
#include "text/psf_font.h"

#include <memory>

#include "platform/raster/utf8.h"

namespace rastelle::text {
namespace {

// Little-endian whatever the host's byte order. The caller must ensure that at + 3 is inside the
// buffer.
std::uint32_t read_u32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

// Version 1 Unicode table: per glyph, 16-bit little-endian characters ended by 0xFFFF; 0xFFFE
// starts the glyph's character sequences, which are skipped.
void read_psf1_table(std::span<const std::uint8_t> table, BitmapFontData& font) {
  int glyph = 0;
  bool in_sequences = false;
  // A table that ends early leaves the remaining glyphs without characters, and an odd last byte
  // is ignored.
  for (std::size_t at = 0; at + 1 < table.size() && glyph < font.glyph_count; at += 2) {
    const std::uint16_t value = static_cast<std::uint16_t>(table[at] | table[at + 1] << 8);
    if (value == 0xFFFF) {
      ++glyph;
      in_sequences = false;
    } else if (value == 0xFFFE) {
      in_sequences = true;
    } else if (!in_sequences) {
      // When several glyphs claim one character, the first keeps it, as try_emplace does not
      // overwrite.
      font.glyphs.try_emplace(value, glyph);
    }
  }
}

// Version 2 Unicode table: per glyph, UTF-8 characters ended by 0xFF; 0xFE starts sequences.
void read_psf2_table(std::span<const std::uint8_t> table, BitmapFontData& font) {
  int glyph = 0;
  bool in_sequences = false;
  std::size_t at = 0;
  while (at < table.size() && glyph < font.glyph_count) {
    const std::uint8_t byte = table[at];
    // 0xFF and 0xFE never occur in UTF-8, so they are tested before decoding and cannot be part of
    // a character.
    if (byte == 0xFF) {
      ++glyph, ++at;
      in_sequences = false;
    } else if (byte == 0xFE) {
      in_sequences = true, ++at;
    } else {
      const Utf8Character c = decode_utf8(table, at);
      if (c.length == 0) {
        ++at;  // skip a malformed byte
        continue;
      }
      if (!in_sequences) font.glyphs.try_emplace(c.code, glyph);
      at += c.length;
    }
  }
}

bool valid_shape(std::uint64_t width, std::uint64_t height, std::uint64_t count) {
  return width >= 1 && width <= kMaxPsfGlyphSide && height >= 1 && height <= kMaxPsfGlyphSide &&
         count >= 1 && count <= kMaxPsfGlyphs;
}

}  // namespace

std::optional<BitmapFontData> parse_psf(std::span<const std::uint8_t> bytes) {
  BitmapFontData font;
  std::size_t glyphs_at = 0;
  bool has_table = false;
  bool version2 = false;
  if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
    const std::uint8_t mode = bytes[2];
    font.width = 8;
    font.height = bytes[3];
    font.glyph_count = (mode & 0x01) ? 512 : 256;
    has_table = (mode & 0x06) != 0;
    glyphs_at = 4;
  } else if (bytes.size() >= 32 && read_u32(bytes, 0) == 0x864AB572u) {
    const std::uint32_t header_size = read_u32(bytes, 8);
    const std::uint32_t flags = read_u32(bytes, 12);
    const std::uint32_t count = read_u32(bytes, 16);
    const std::uint32_t glyph_bytes = read_u32(bytes, 20);
    const std::uint32_t height = read_u32(bytes, 24);
    const std::uint32_t width = read_u32(bytes, 28);
    // Checked before any arithmetic: the side limit keeps width + 7 from wrapping, and the header
    // bound keeps the later size subtraction from going below zero.
    if (!valid_shape(width, height, count) || header_size < 32 || header_size > bytes.size())
      return std::nullopt;
    // Rows must be padded to whole bytes: 12 by 24 pixels needs 24 * 2 = 48 bytes per glyph.
    if (std::uint64_t{glyph_bytes} != std::uint64_t{height} * ((width + 7) / 8))
      return std::nullopt;
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    font.glyph_count = static_cast<int>(count);
    has_table = (flags & 1) != 0;
    glyphs_at = header_size;
    version2 = true;
  } else {
    return std::nullopt;
  }
  // For version 1 this is the only shape check, and it rejects a height byte of 0 or above 64.
  if (!valid_shape(font.width, font.height, font.glyph_count)) return std::nullopt;
  font.bytes_per_row = (font.width + 7) / 8;
  const std::size_t glyph_size = std::size_t(font.height) * font.bytes_per_row;
  const std::size_t total = glyph_size * std::size_t(font.glyph_count);
  // Subtracting from the size, instead of adding to the offset, cannot overflow.
  if (bytes.size() - glyphs_at < total) return std::nullopt;
  font.bits.assign(bytes.begin() + glyphs_at, bytes.begin() + glyphs_at + total);

  const auto table = bytes.subspan(glyphs_at + total);
  if (has_table) {
    if (version2)
      read_psf2_table(table, font);
    else
      read_psf1_table(table, font);
  } else {
    // Glyphs from 256 up get no character here.
    for (int i = 0; i < font.glyph_count && i < 256; ++i)
      font.glyphs.emplace(char32_t(i), i);
  }
  return font;
}

}  // namespace rastelle::text
