// The bytes a terminal sends for keys, turned into getch's bytes as a window gives them.
#include "runtime/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rastelle {
namespace {

std::vector<int> keys_of(const std::string& bytes, bool time_out = true) {
  TerminalKeyDecoder decoder;
  std::vector<signed char> keys;
  for (const char c : bytes)
    decoder.feed(static_cast<std::uint8_t>(c), keys);
  if (time_out) decoder.time_out(keys);
  return std::vector<int>(keys.begin(), keys.end());
}

TEST(TerminalKeys, SequencesOfTheSpecialKeys) {
  struct Case {
    const char* bytes;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"\x1b[A", {0, 72}},
      {"\x1bOB", {0, 80}},
      {"\x1b[C", {0, 77}},
      {"\x1b[D", {0, 75}},
      {"\x1b[H", {0, 71}},
      {"\x1bOF", {0, 79}},
      {"\x1b[1~", {0, 71}},
      {"\x1b[7~", {0, 71}},
      {"\x1b[4~", {0, 79}},
      {"\x1b[8~", {0, 79}},
      {"\x1b[2~", {0, 82}},
      {"\x1b[3~", {0, 83}},
      {"\x1b[5~", {0, 73}},
      {"\x1b[6~", {0, 81}},
      {"\x1b[E", {0, 76}},
      {"\x1b[G", {0, 76}},
      {"\x1bOP", {0, 59}},
      {"\x1bOS", {0, 62}},
      {"\x1b[11~", {0, 59}},
      {"\x1b[15~", {0, 63}},
      {"\x1b[17~", {0, 64}},
      {"\x1b[20~", {0, 67}},
      {"\x1b[[A", {0, 59}},
      {"\x1b[[E", {0, 63}},
      // Shift and Control keep the key; Alt makes a system key, which gives nothing.
      {"\x1b[1;2A", {0, 72}},
      {"\x1b[1;5C", {0, 77}},
      {"\x1b[3;5~", {0, 83}},
      {"\x1b[1;2P", {0, 59}},
      {"\x1b[1;3A", {}},
      {"\x1b[1;7D", {}},
      // F10, F11, F12 give nothing, as in a window.
      {"\x1b[21~", {}},
      {"\x1b[23~", {}},
      {"\x1b[24~", {}},
      {"\x1b[Z", {9}},  // Shift+Tab
      // The keypad in application mode types its characters.
      {"\x1bOM", {13}},
      {"\x1bOp", {'0'}},
      {"\x1bOy", {'9'}},
      {"\x1bOk", {'+'}},
      // Sequences that are no key (reports, unknown) give nothing.
      {"\x1b[?1;2c", {}},
      {"\x1b[99~", {}},
      {"\x1b[200~", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keys_of(c.bytes), c.keys) << ::testing::PrintToString(std::string(c.bytes));
}

TEST(TerminalKeys, CharactersAndControlKeys) {
  struct Case {
    std::string bytes;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"a", {'a'}},
      {"\r", {13}},
      {"\x7f", {8}},  // Backspace as most terminals send it
      {"\b", {8}},
      {"\t", {9}},
      {"\x03", {3}},
      {"\xc3\xa9", {-23}},       // é in UTF-8: its Windows-1252 byte
      {"\xe2\x82\xac", {-128}},  // €
      {"\xd0\x96", {'?'}},       // Cyrillic Zhe, outside Windows-1252
      {"\xf0\x9f\x98\x80", {'?'}},
      {"\xc3x", {'x'}},  // a broken character is dropped
      {"\xff", {}},
      {"\x1bx", {}},   // Alt+x
      {"\x1b", {27}},  // the Escape key alone, once nothing follows
      {"\x1b\x1b", {27, 27}},
      {"ab\x1b[Acd", {'a', 'b', 0, 72, 'c', 'd'}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(keys_of(c.bytes), c.keys) << ::testing::PrintToString(c.bytes);
}

TEST(TerminalKeys, AnEscapeWaitsForTheRestOfItsSequence) {
  TerminalKeyDecoder decoder;
  std::vector<signed char> keys;
  decoder.feed(0x1b, keys);
  EXPECT_TRUE(decoder.waiting());
  EXPECT_TRUE(keys.empty());
  decoder.feed('[', keys);
  decoder.feed('1', keys);
  EXPECT_TRUE(decoder.waiting());
  decoder.feed('~', keys);
  EXPECT_FALSE(decoder.waiting());
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{0, 71}));
  // A sequence too long to be a key is dropped, to its final byte, rather than kept growing.
  keys.clear();
  decoder.feed(0x1b, keys);
  decoder.feed('[', keys);
  for (int i = 0; i < 100; ++i)
    decoder.feed('1', keys);
  decoder.feed('~', keys);
  decoder.feed('z', keys);
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{'z'}));
}

}  // namespace
}  // namespace rastelle
