// The BMP and icon fixtures of the decoder tests: a 4 x 2 picture of eight colours in every
// pixel layout a BMP file holds (rows, colour tables, bit fields, run-length streams), and icon
// entries with their masks. The fuzzers' seed writer makes its BMP and icon seeds from them.
#pragma once

#include <dibutil.h>

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "picture_fixtures.h"

namespace rastelle::image::test {

// Eight colours whose channels are all 0 or 255, so that every pixel format keeps them exactly.
inline constexpr std::uint32_t kColours[8] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF,
                                              0x000000, 0xFFFF00, 0x00FFFF, 0xFF00FF};

// A 4 x 2 picture of the eight colours, and the same as colour indexes 0-7.
inline std::uint32_t colour_at(int x, int y) {
  return kColours[y * 4 + x];
}

inline Bytes palette_of(std::initializer_list<std::uint32_t> colours, int entry_size = 4) {
  Bytes out;
  for (std::uint32_t c : colours) {
    out.push_back(c & 0xFF);
    out.push_back((c >> 8) & 0xFF);
    out.push_back((c >> 16) & 0xFF);
    if (entry_size == 4) out.push_back(0);
  }
  return out;
}

inline Bytes eight_colour_table(int entry_size = 4) {
  return palette_of({kColours[0], kColours[1], kColours[2], kColours[3], kColours[4], kColours[5],
                     kColours[6], kColours[7]},
                    entry_size);
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Rows of the 4 x 2 picture, bottom-up unless top_down, each padded to 4 bytes, each pixel
// written by put.
inline Bytes rows_of(int bytes_per_row, bool top_down,
                     const std::function<void(Bytes&, int, int)>& put_row) {
  Bytes out;
  for (int r = 0; r < 2; ++r) {
    const int y = top_down ? r : 1 - r;
    Bytes row;
    put_row(row, y, 4);
    row.resize(bytes_per_row, 0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

inline Bytes rgb24_rows(bool top_down) {
  return rows_of(12, top_down, [](Bytes& row, int y, int w) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour_at(x, y);
      row.insert(row.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
    }
  });
}

inline Bytes index_rows(int bits) {
  return rows_of(4, false, [bits](Bytes& row, int y, int w) {
    if (bits == 8) {
      for (int x = 0; x < w; ++x)
        row.push_back(static_cast<std::uint8_t>(y * 4 + x));
    } else {
      for (int x = 0; x < w; x += 2)
        row.push_back(static_cast<std::uint8_t>(((y * 4 + x) << 4) | (y * 4 + x + 1)));
    }
  });
}

inline Bytes rgb565_rows() {
  return rows_of(8, false, [](Bytes& row, int y, int w) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour_at(x, y);
      const unsigned v =
          ((c >> 16 & 0xFF) >> 3) << 11 | ((c >> 8 & 0xFF) >> 2) << 5 | (c & 0xFF) >> 3;
      put16(row, v);
    }
  });
}

inline Bytes rgb555_rows() {
  return rows_of(8, false, [](Bytes& row, int y, int w) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour_at(x, y);
      put16(row, ((c >> 16 & 0xFF) >> 3) << 10 | ((c >> 8 & 0xFF) >> 3) << 5 | (c & 0xFF) >> 3);
    }
  });
}

// 32-bit pixels with the channels at the given shifts; alpha 0xFF unless alpha_shift < 0.
inline Bytes rgb32_rows(int r_shift, int g_shift, int b_shift, int alpha_shift,
                        std::uint8_t alpha) {
  return rows_of(16, false, [=](Bytes& row, int y, int w) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = colour_at(x, y);
      std::uint32_t v =
          (c >> 16 & 0xFF) << r_shift | (c >> 8 & 0xFF) << g_shift | (c & 0xFF) << b_shift;
      if (alpha_shift >= 0) v |= std::uint32_t{alpha} << alpha_shift;
      put32(row, v);
    }
  });
}

// The 8-bit picture run-length encoded: each row one repeat of two pixels and a literal run.
inline Bytes rle8_stream() {
  Bytes s;
  for (int y : {1, 0}) {
    const std::uint8_t first = static_cast<std::uint8_t>(y * 4);
    s.insert(s.end(), {1, first, 0, 3, std::uint8_t(first + 1), std::uint8_t(first + 2),
                       std::uint8_t(first + 3), 0, 0, 0});
  }
  s.insert(s.end(), {0, 1});
  return s;
}

inline Bytes rle4_stream() {
  Bytes s;
  for (int y : {1, 0}) {
    const unsigned a = y * 4;
    // 4 pixels as a literal of four nibbles (2 bytes, already even), then end of row.
    s.insert(s.end(),
             {0, 4, std::uint8_t(a << 4 | (a + 1)), std::uint8_t((a + 2) << 4 | (a + 3)), 0, 0});
  }
  s.insert(s.end(), {0, 1});
  return s;
}

// An icon entry: a DIB of size x size at 24 bits with the given colour, its mask hiding the
// left half.
inline Bytes dib_entry(int size, std::uint32_t colour, int bits = 24) {
  Bytes e = dib_header(40, size, size * 2, static_cast<std::uint16_t>(bits), BI_RGB);
  const int stride = ((size * bits + 31) / 32) * 4;
  for (int y = 0; y < size; ++y) {
    Bytes row;
    for (int x = 0; x < size; ++x) {
      if (bits == 32) {
        put32(row, colour);  // alpha 0: the mask decides
      } else {
        row.insert(row.end(),
                   {std::uint8_t(colour), std::uint8_t(colour >> 8), std::uint8_t(colour >> 16)});
      }
    }
    row.resize(stride, 0);
    e.insert(e.end(), row.begin(), row.end());
  }
  const int mask_stride = ((size + 31) / 32) * 4;
  for (int y = 0; y < size; ++y) {
    Bytes row(mask_stride, 0);
    for (int x = 0; x < size / 2; ++x)
      row[x / 8] |= 0x80 >> (x % 8);
    e.insert(e.end(), row.begin(), row.end());
  }
  return e;
}

}  // namespace rastelle::image::test
