#include "image/metafile/text_bytes.h"

#include <array>

#include "text/codepage.h"

namespace rastelle::image::metafile {
namespace {

// The bytes 0x80-0x9F by the character they stand for; the others are their own code point.
struct HighTable {
  std::array<char16_t, 32> characters{};
  HighTable() {
    for (unsigned b = 0; b < 32; ++b)
      characters[b] =
          static_cast<char16_t>(text::unicode_from_cp1252(static_cast<unsigned char>(0x80 + b)));
  }
};

}  // namespace

std::string cp1252_from_utf16(std::u16string_view text) {
  static const HighTable table;
  std::string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    char byte = '?';
    for (unsigned b = 0; b < 32; ++b) {
      if (table.characters[b] == c) {
        byte = static_cast<char>(0x80 + b);
        break;
      }
    }
    out.push_back(byte);
  }
  return out;
}

}  // namespace rastelle::image::metafile
