// Decoding UTF-8 one character at a time: window captions, typed text played in and the Unicode
// tables of console fonts all read it the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace rastelle {

struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;  // bytes taken; 0 when the bytes there are not well-formed UTF-8
};

// The character that starts at byte `at` of `bytes` (below its size). Length 0 for a byte that
// starts no character (a continuation byte, 0xF8 and up), a sequence cut short or broken by a
// byte that is no continuation, an overlong form, a surrogate, or a value above U+10FFFF.
Utf8Character decode_utf8(std::string_view bytes, std::size_t at);

inline Utf8Character decode_utf8(std::span<const std::uint8_t> bytes, std::size_t at) {
  return decode_utf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     at);
}

}  // namespace rastelle
