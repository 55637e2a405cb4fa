// Packed DIBs (header, colour table, bits) for the metafiles' bitmap records: the decoder
// tests' eight-colour picture in each form of DIB (one that the players refuse among them), and
// the metafile tests' own 24-bit and top-down 32-bit bitmaps.
#pragma once

#include <dibutil.h>

#include <vector>

#include "bmp_fixtures.h"
#include "image/dib_header.h"
#include "metafile_writer.h"

namespace rastelle::fuzz {

inline std::vector<image::test::Bytes> packed_dibs() {
  using namespace image::test;
  const Bytes table = eight_colour_table();
  return {
      image::testing::packed_dib(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}),
      image::testing::packed_dib_v5(2, 2, {0x000000, 0xFF00FF, 0x00FFFF, 0xFFFF00}),
      concat({dib_header(40, 4, 2, 8, BI_RGB, {}, 8), table, index_rows(8)}),
      concat({dib_header(40, 4, 2, 4, BI_RGB, {}, 8), table, index_rows(4)}),
      concat({dib_header(40, 4, 2, 1, BI_RGB), palette_of({0x123456, 0xABCDEF}),
              Bytes{0b10100000, 0, 0, 0, 0b01010000, 0, 0, 0}}),
      concat({dib_header(40, 4, 2, 8, BI_RLE8, {}, 8), table, rle8_stream()}),
      concat({dib_header(40, 4, 2, 4, BI_RLE4, {}, 8), table, rle4_stream()}),
      // Bit fields: the 5-5-5 masks the players take, and 5-6-5 ones they refuse.
      concat({dib_header(40, 4, 2, 16, image::kBiBitfields),
              Bytes{0, 0x7C, 0, 0, 0xE0, 3, 0, 0, 0x1F, 0, 0, 0}, rgb555_rows()}),
      concat({dib_header(40, 4, 2, 16, image::kBiBitfields),
              Bytes{0, 0xF8, 0, 0, 0xE0, 7, 0, 0, 0x1F, 0, 0, 0}, rgb565_rows()}),
      concat({dib_header(40, 4, 2, 16, BI_RGB), rgb555_rows()}),
      concat({Bytes{12, 0, 0, 0, 4, 0, 2, 0, 1, 0, 24, 0}, rgb24_rows(false)}),
  };
}

}  // namespace rastelle::fuzz
