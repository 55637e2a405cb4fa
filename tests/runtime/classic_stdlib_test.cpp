// itoa, ltoa, ultoa, random(n) and randomize.
#include <graphics.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace rastelle::testing {
namespace {

// Only base 10 writes a minus sign; other bases show the 32-bit two's complement pattern, so -8 in
// octal is 2^32 - 8. A radix outside 2 to 36 gives an empty string.
TEST(ClassicStdlib, NumbersInEveryBase) {
  const struct {
    int value, radix;
    const char* text;
  } cases[] = {
      {0, 10, "0"},
      {123, 10, "123"},
      {-123, 10, "-123"},
      {INT_MAX, 10, "2147483647"},
      {INT_MIN, 10, "-2147483648"},
      {255, 16, "ff"},
      {-1, 16, "ffffffff"},
      {-1, 2, "11111111111111111111111111111111"},
      {5, 2, "101"},
      {35, 36, "z"},
      {36, 36, "10"},
      {-8, 8, "37777777770"},
      {7, 1, ""},
      {7, 37, ""},
      {7, -10, ""},
  };
  for (const auto& c : cases) {
    char buffer[40];
    // With no zero byte left in the buffer, a matching text proves that itoa wrote the terminator
    // itself, even for the empty results.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(itoa(c.value, buffer, c.radix), buffer);
    EXPECT_STREQ(buffer, c.text) << c.value << " in base " << c.radix;
  }
  // Room for the longest result here, 64 binary digits and the terminator. The expected texts need
  // a 64-bit long.
  char buffer[70];
  EXPECT_STREQ(ltoa(LONG_MIN, buffer, 10), "-9223372036854775808");
  EXPECT_STREQ(ltoa(-2L, buffer, 16), "fffffffffffffffe");
  EXPECT_STREQ(ltoa(LONG_MAX, buffer, 36), "1y2p0ij32e8e7");
  EXPECT_STREQ(ultoa(ULONG_MAX, buffer, 10), "18446744073709551615");
  EXPECT_STREQ(ultoa(ULONG_MAX, buffer, 2), std::string(64, '1').c_str());
  EXPECT_EQ(itoa(5, nullptr, 10), nullptr);
  EXPECT_EQ(ltoa(5, nullptr, 10), nullptr);
  EXPECT_EQ(ultoa(5, nullptr, 10), nullptr);
}

TEST(ClassicStdlib, RandomStaysInRangeAndCoversIt) {
  // A fixed seed keeps the counts the same from run to run with a given C library.
  std::srand(7);
  std::vector<int> seen(10, 0);
  for (int i = 0; i < 10000; ++i) {
    const int r = random(10);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
    ++seen[r];
  }
  for (int count : seen)
    EXPECT_GT(count, 800);  // about 1000 each
  // A range of 1 can only give 0, and a range of zero or less gives 0 too.
  for (int n : {1, 0, -5, INT_MIN})
    EXPECT_EQ(random(n), 0) << n;
  for (int i = 0; i < 1000; ++i) {
    // At the largest range, scaling done in int could overflow and show up as a negative number.
    const int r = random(INT_MAX);
    ASSERT_GE(r, 0);
  }
  // The C library's random() is still there, and still its own.
  const long libc = random();
  EXPECT_GE(libc, 0);
}

TEST(ClassicStdlib, RandomFollowsRandAndRandomizeSeedsIt) {
  std::srand(99);
  std::vector<int> first;
  // Drawn through rastelle_random and compared below with random(n) from the same seed, so both
  // must use rand() alike.
  for (int i = 0; i < 20; ++i)
    first.push_back(rastelle_random(1000));
  std::srand(99);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(random(1000), first[i]);
  // randomize replaces the seed: the sequence after it is not the sequence of seed 99.
  randomize();
  std::vector<int> after;
  for (int i = 0; i < 20; ++i)
    after.push_back(random(1000));
  EXPECT_NE(after, first);
}

}  // namespace
}  // namespace rastelle::testing
