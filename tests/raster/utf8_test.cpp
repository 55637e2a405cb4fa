// The one UTF-8 decoder: well-formed characters of every length, and each kind of malformed
// input answered with length 0 (callers then take the byte for itself).
#include <gtest/gtest.h>

#include <string>

#include "platform/raster/utf8.h"

namespace rastelle {
namespace {

// The bytes are a std::string so that a NUL can be part of the input. A length of 0 marks
// malformed input, and the code is then not compared.
struct Utf8Case {
  const char* name;
  std::string bytes;
  char32_t code;
  std::size_t length;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Test, DecodesTheFirstCharacter) {
  const Utf8Case& c = GetParam();
  const Utf8Character got = decode_utf8(c.bytes, 0);
  EXPECT_EQ(got.length, c.length);
  if (c.length != 0) {
    EXPECT_EQ(got.code, c.code);
  }
}

// In two_bytes, 0xc3 gives 3 and 0xa9 gives 0x29, so 3 * 64 + 0x29 = 0xe9, and the x after them is
// not counted. Both overlong cases would spell '/' (0x2f) in too many bytes, the surrogate would
// be 0xd800, and above_unicode would be 0x110000, one past the largest code.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Test,
                         ::testing::Values(Utf8Case{"ascii", "A", U'A', 1},
                                           Utf8Case{"nul", std::string(1, '\0'), 0, 1},
                                           Utf8Case{"two_bytes", "\xc3\xa9x", 0xe9, 2},
                                           Utf8Case{"three_bytes", "\xe2\x82\xac", 0x20ac, 3},
                                           Utf8Case{"four_bytes", "\xf0\x9f\x98\x80", 0x1f600, 4},
                                           Utf8Case{"largest", "\xf4\x8f\xbf\xbf", 0x10ffff, 4},
                                           Utf8Case{"continuation_alone", "\x80", 0, 0},
                                           Utf8Case{"cut_short", "\xe2\x82", 0, 0},
                                           Utf8Case{"broken_by_ascii", "\xc3x", 0, 0},
                                           Utf8Case{"overlong_slash", "\xc0\xaf", 0, 0},
                                           Utf8Case{"overlong_three", "\xe0\x80\xaf", 0, 0},
                                           Utf8Case{"surrogate", "\xed\xa0\x80", 0, 0},
                                           Utf8Case{"above_unicode", "\xf4\x90\x80\x80", 0, 0},
                                           Utf8Case{"five_byte_lead", "\xf8\x88\x80\x80\x80", 0, 0},
                                           Utf8Case{"latin1_byte", "\xe9t\xe9", 0, 0}),
                         [](const ::testing::TestParamInfo<Utf8Case>& info) {
                           // The name becomes part of the test's name, so each must be unique and
                           // use only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST(Utf8, DecodesFromTheMiddleAndStopsAtTheEnd) {
  // The bytes lie at offsets 0 (a), 1 and 2 (0xe9), then 3 and 4, where a three-byte lead has just
  // one continuation byte.
  const std::string text = "a\xc3\xa9\xe2\x82";
  EXPECT_EQ(decode_utf8(text, 1).code, 0xe9u);
  EXPECT_EQ(decode_utf8(text, 3).length, 0u);  // the last character is cut off by the end
}

}  // namespace
}  // namespace rastelle
