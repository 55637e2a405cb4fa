// The run-length encodings: decoding hand-made streams, and encoding what decodes back.
#include "image/rle.h"

#include <gtest/gtest.h>

#include <random>

namespace rastelle::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Colour index i shows as pixel 0x100 + i, so that untouched (black) pixels stand out as 0.
std::array<raster::Pixel, 256> index_lut() {
  std::array<raster::Pixel, 256> lut{};
  for (int i = 0; i < 256; ++i)
    lut[i] = 0x100u + static_cast<raster::Pixel>(i);
  return lut;
}

// The decoded picture as colour indexes, top row first; -1 for a pixel left untouched.
std::vector<int> decode(const Bytes& stream, unsigned bits, int width, int height) {
  raster::Surface s;
  EXPECT_TRUE(s.allocate(width, height));
  decode_rle(stream, bits, index_lut(), s);
  std::vector<int> out;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      out.push_back(s.row(y)[x] == 0 ? -1 : int(s.row(y)[x]) - 0x100);
  return out;
}

TEST(DecodeRle, HandMadeStreams) {
  struct Case {
    const char* name;
    unsigned bits;
    int width, height;
    Bytes stream;
    std::vector<int> indexes;  // top row first
  } cases[] = {
      {"RLE8 runs and end of row", 8, 3, 2, {2, 7, 1, 9, 0, 0, 3, 4, 0, 1}, {4, 4, 4, 7, 7, 9}},
      {"RLE8 literal padded to even", 8, 4, 1, {0, 3, 1, 2, 3, 0, 1, 5, 0, 1}, {1, 2, 3, 5}},
      {"RLE8 delta",
       8,
       4,
       3,
       {0, 2, 2, 1, 1, 6, 0, 1},
       {-1, -1, -1, -1, -1, -1, 6, -1, -1, -1, -1, -1}},
      {"RLE8 run past the row end is clipped", 8, 2, 2, {5, 3, 0, 1}, {-1, -1, 3, 3}},
      {"RLE8 stops at the end of picture", 8, 2, 2, {2, 1, 0, 1, 2, 2}, {-1, -1, 1, 1}},
      {"RLE8 stops where the stream ends", 8, 2, 2, {2, 1, 0}, {-1, -1, 1, 1}},
      {"RLE8 literal cut short", 8, 4, 1, {0, 4, 1, 2}, {1, 2, -1, -1}},
      {"RLE8 delta cut short", 8, 2, 1, {0, 2, 1}, {-1, -1}},
      {"RLE8 above the top row", 8, 1, 1, {0, 2, 0, 5, 1, 1, 0, 0, 1, 1}, {-1}},
      {"RLE4 runs alternate nibbles", 4, 5, 1, {5, 0x12, 0, 1}, {1, 2, 1, 2, 1}},
      {"RLE4 literal, three nibbles in two bytes", 4, 3, 1, {0, 3, 0x45, 0x60, 0, 1}, {4, 5, 6}},
      {"RLE4 literal of five nibbles padded to four bytes",
       4,
       6,
       1,
       {0, 5, 0x12, 0x34, 0x50, 0, 1, 0xFF, 0, 1},
       {1, 2, 3, 4, 5, 15}},
      {"empty stream", 8, 2, 1, {}, {-1, -1}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decode(c.stream, c.bits, c.width, c.height), c.indexes) << c.name;
}

TEST(DecodeRle, LongDeltasAndRunsStayBounded) {
  // Thousands of moves far outside a tiny picture: nothing is painted, nothing read outside.
  Bytes stream;
  for (int i = 0; i < 5000; ++i)
    stream.insert(stream.end(), {255, 1, 0, 2, 255, 0});
  EXPECT_EQ(decode(stream, 8, 2, 2), (std::vector<int>{-1, -1, 1, 1}));
}

TEST(EncodeRle, KnownEncodings) {
  // 8 bits: a run of four, then three different pixels as a literal padded to even.
  const Bytes row = {7, 7, 7, 7, 1, 2, 3};
  EXPECT_EQ(encode_rle(row, 7, 1, 8), (Bytes{4, 7, 0, 3, 1, 2, 3, 0, 0, 1}));
  // Two rows: an end of row between them, the end of the picture after.
  const Bytes two = {5, 5, 6, 6};
  EXPECT_EQ(encode_rle(two, 2, 2, 8), (Bytes{2, 5, 0, 0, 2, 6, 0, 1}));
  // 4 bits: a literal of three pixels packs into two bytes.
  const Bytes nibbles = {1, 2, 3, 9, 9, 9};
  EXPECT_EQ(encode_rle(nibbles, 6, 1, 4), (Bytes{0, 3, 0x12, 0x30, 3, 0x99, 0, 1}));
}

TEST(EncodeRle, RandomPicturesDecodeToThemselves) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    const unsigned bits = seed % 2 ? 8 : 4;
    const int width = 1 + static_cast<int>(random() % 600);
    const int height = 1 + static_cast<int>(random() % 5);
    // Mixed stretches: long runs, short runs and noise, so every kind of code appears.
    Bytes indexes;
    while (indexes.size() < std::size_t(width) * height) {
      const std::uint8_t value = static_cast<std::uint8_t>(random() % (1u << bits));
      const unsigned kind = random() % 3;
      const unsigned length = kind == 0 ? 1 + random() % 400 : kind == 1 ? 1 + random() % 3 : 1;
      for (unsigned i = 0; i < length; ++i)
        indexes.push_back(value);
    }
    indexes.resize(std::size_t(width) * height);
    const Bytes stream = encode_rle(indexes, width, height, bits);
    std::vector<int> expected;
    for (int y = height - 1; y >= 0; --y)
      for (int x = 0; x < width; ++x)
        expected.push_back(indexes[std::size_t(y) * width + x]);
    ASSERT_EQ(decode(stream, bits, width, height), expected) << "seed " << seed;
  }
}

}  // namespace
}  // namespace rastelle::image
