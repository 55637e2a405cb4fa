// The character set of the text calls: single bytes of Windows-1252.
#pragma once

namespace rastelle::text {

// The Unicode character of a Windows-1252 byte. Bytes 0x00-0x7F and 0xA0-0xFF are the same
// code points; 0x80-0x9F hold typographic characters (euro sign, quotes, dashes, ...). The five
// bytes without a character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the
// same number, as the platform's conversion does; they are drawn as the missing-character glyph.
char32_t unicode_from_cp1252(unsigned char byte);

}  // namespace rastelle::text
