// Seeds of the BMP and icon decoders, made from the decoder tests' fixtures: a 4 x 2 picture of
// eight colours in every header form, depth and encoding that BMP files hold, and icons and
// cursors of DIB entries (every depth, with masks or alpha) and PNG entries. The BMP seeds are
// also seeds of the DIB file reader, which reads the same files by another road.
#include <dibutil.h>

#include <string>

#include "bmp_fixtures.h"
#include "image/dib_header.h"
#include "image/picture.h"
#include "picture_fuzz.h"
#include "seed_families.h"

namespace rastelle::fuzz {
namespace {

using namespace image::test;
using image::kBiAlphaBitfields;
using image::kBiBitfields;

void bmp(SeedCorpus& corpus, const std::string& name, const Bytes& bytes) {
  corpus.add("bmp_picture_fuzzer", name + ".bmp", bytes,
             image::decode_bmp_picture(bytes, kMaxPixels).has_value());
  // The DIB reader takes fewer forms than the picture decoder; it gets those it reads.
  if (read_by_dib_file(bytes))
    corpus.add("read_dib_file_fuzzer", "picture_" + name + ".bmp", bytes);
}

// A BMP file of the eight-colour picture whose bits start where its file header does not say
// (offset 0: right after the colour table).
Bytes without_bits_offset(Bytes file) {
  file[10] = file[11] = file[12] = file[13] = 0;
  return file;
}

void bmp_seeds(SeedCorpus& corpus) {
  const Bytes table = eight_colour_table();
  bmp(corpus, "24", bmp_of(dib_header(40, 4, 2, 24, BI_RGB), rgb24_rows(false)));
  bmp(corpus, "24_top_down", bmp_of(dib_header(40, 4, -2, 24, BI_RGB), rgb24_rows(true)));
  bmp(corpus, "8", bmp_of(concat({dib_header(40, 4, 2, 8, BI_RGB, {}, 8), table}), index_rows(8)));
  bmp(corpus, "8_full_table",
      bmp_of(concat({dib_header(40, 4, 2, 8, BI_RGB),
                     [&] {
                       Bytes full = table;
                       full.resize(256 * 4, 0x40);
                       return full;
                     }()}),
             index_rows(8)));
  bmp(corpus, "4", bmp_of(concat({dib_header(40, 4, 2, 4, BI_RGB, {}, 8), table}), index_rows(4)));
  bmp(corpus, "4_no_bits_offset",
      without_bits_offset(
          bmp_of(concat({dib_header(40, 4, 2, 4, BI_RGB, {}, 8), table}), index_rows(4))));
  bmp(corpus, "1",
      bmp_of(concat({dib_header(40, 4, 2, 1, BI_RGB), palette_of({0x123456, 0xABCDEF})}),
             Bytes{0b10100000, 0, 0, 0, 0b01010000, 0, 0, 0}));
  bmp(corpus, "rle8",
      bmp_of(concat({dib_header(40, 4, 2, 8, BI_RLE8, {}, 8), table}), rle8_stream()));
  bmp(corpus, "rle4",
      bmp_of(concat({dib_header(40, 4, 2, 4, BI_RLE4, {}, 8), table}), rle4_stream()));
  // Run-length streams with a delta, an odd literal and a run across the row's end.
  bmp(corpus, "rle8_delta",
      bmp_of(concat({dib_header(40, 4, 2, 8, BI_RLE8, {}, 8), table}),
             Bytes{3, 1, 0, 2, 1, 1, 0, 3, 2, 3, 4, 0, 0, 0, 1}));
  bmp(corpus, "rle4_delta",
      bmp_of(concat({dib_header(40, 4, 2, 4, BI_RLE4, {}, 8), table}),
             Bytes{3, 0x12, 0, 2, 1, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 0, 1}));
  bmp(corpus, "16_555", bmp_of(dib_header(40, 4, 2, 16, BI_RGB), rgb555_rows()));
  bmp(corpus, "16_565_masks_after_header",
      bmp_of(concat({dib_header(40, 4, 2, 16, kBiBitfields),
                     Bytes{0, 0xF8, 0, 0, 0xE0, 7, 0, 0, 0x1F, 0, 0, 0}}),
             rgb565_rows()));
  bmp(corpus, "16_565_v4",
      bmp_of(dib_header(108, 4, 2, 16, kBiBitfields, {0xF800, 0x07E0, 0x001F, 0}), rgb565_rows()));
  bmp(corpus, "16_565_52_byte_header",
      bmp_of(dib_header(52, 4, 2, 16, kBiBitfields, {0xF800, 0x07E0, 0x001F}), rgb565_rows()));
  bmp(corpus, "16_alpha_bitfields",
      bmp_of(concat({dib_header(40, 4, 2, 16, kBiAlphaBitfields),
                     Bytes{0, 0x7C, 0, 0, 0xE0, 3, 0, 0, 0x1F, 0, 0, 0, 0, 0x80, 0, 0}}),
             rgb555_rows()));
  bmp(corpus, "32", bmp_of(dib_header(40, 4, 2, 32, BI_RGB), rgb32_rows(16, 8, 0, -1, 0)));
  bmp(corpus, "32_v5_reordered",
      bmp_of(
          dib_header(124, 4, 2, 32, kBiBitfields, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}),
          rgb32_rows(0, 8, 16, 24, 0xFF)));
  bmp(corpus, "32_v5_alpha",
      bmp_of(
          dib_header(124, 4, 2, 32, kBiBitfields, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
          rgb32_rows(16, 8, 0, 24, 0x80)));
  bmp(corpus, "32_56_byte_header_plain_alpha",
      bmp_of(dib_header(56, 4, 2, 32, BI_RGB, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
             rgb32_rows(16, 8, 0, 24, 0x40)));
  bmp(corpus, "32_alpha_bitfields_zero_alpha",
      bmp_of(concat({dib_header(40, 4, 2, 32, kBiAlphaBitfields),
                     Bytes{0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF}}),
             rgb32_rows(16, 8, 0, 24, 0)));
  bmp(corpus, "core_24", bmp_of(Bytes{12, 0, 0, 0, 4, 0, 2, 0, 1, 0, 24, 0}, rgb24_rows(false)));
  bmp(corpus, "core_8", [&] {
    Bytes core_table = eight_colour_table(3);
    core_table.resize(256 * 3, 0);
    return bmp_of(concat({Bytes{12, 0, 0, 0, 4, 0, 2, 0, 1, 0, 8, 0}, core_table}), index_rows(8));
  }());
  bmp(corpus, "core_1",
      bmp_of(concat({Bytes{12, 0, 0, 0, 4, 0, 2, 0, 1, 0, 1, 0}, eight_colour_table(3)}),
             Bytes{0b10100000, 0, 0, 0, 0b01010000, 0, 0, 0}));
}

void icon(SeedCorpus& corpus, const std::string& name, const Bytes& bytes) {
  corpus.add("ico_picture_fuzzer", name, bytes,
             image::decode_icon_picture(bytes, kMaxPixels).has_value());
}

// A 4 x 2 entry of the eight colours at 1, 4 or 8 bits, with a mask hiding the first column.
Bytes indexed_entry(int bits) {
  Bytes rows;
  if (bits == 1) {
    rows = {0b10100000, 0, 0, 0, 0b01010000, 0, 0, 0};
  } else {
    rows = index_rows(bits);
  }
  const Bytes mask{0x80, 0, 0, 0, 0x80, 0, 0, 0};
  const Bytes table = bits == 1 ? palette_of({0x123456, 0xABCDEF}) : eight_colour_table();
  return concat(
      {dib_header(40, 4, 4, static_cast<std::uint16_t>(bits), BI_RGB, {}, bits == 1 ? 2 : 8), table,
       rows, mask});
}

void icon_seeds(SeedCorpus& corpus) {
  icon(corpus, "dib_and_png.ico",
       icon_of({dib_entry(8, 0xFF0000), dib_entry(4, 0x00FF00, 32), png_of(quadrants(4, 4))}));
  icon(corpus, "cursor.cur", icon_of({dib_entry(8, 0x0000FF)}, 2));
  icon(corpus, "32_bit_alpha.ico", [] {
    Bytes entry = dib_entry(4, 0x80FF8000, 32);  // alpha in the pixels: the mask is not used
    return icon_of({entry});
  }());
  icon(corpus, "1_bit.ico", icon_of({indexed_entry(1)}));
  icon(corpus, "4_bit.ico", icon_of({indexed_entry(4)}));
  icon(corpus, "8_bit.cur", icon_of({indexed_entry(8)}, 2));
  icon(corpus, "png_palette.ico",
       icon_of({png_of(
           make_rgba(4, 4,
                     [](int x, int y) { return (x + y) % 3 == 0 ? 0x00000000u : 0xFF00FF00u; }),
           PngLayout{PNG_COLOR_TYPE_PALETTE, 2})}));
  // The best entry damaged: the decoder falls back to the next.
  icon(corpus, "damaged_best_entry.ico", [] {
    Bytes broken = dib_entry(16, 0xFF0000);
    broken.resize(60);
    return icon_of({broken, dib_entry(8, 0x00FF00)});
  }());
  // A colour part without room for its mask: drawn opaque.
  icon(corpus, "no_mask.ico", [] {
    Bytes no_mask = dib_entry(4, 0x0000FF);
    no_mask.resize(40 + 4 * 12);
    return icon_of({no_mask});
  }());
  icon(corpus, "core_header_entry.ico",
       icon_of({concat({Bytes{12, 0, 0, 0, 4, 0, 4, 0, 1, 0, 24, 0}, rgb24_rows(false),
                        Bytes{0x80, 0, 0, 0, 0x80, 0, 0, 0}})}));
}

}  // namespace

void write_bmp_icon_seeds(SeedCorpus& corpus) {
  bmp_seeds(corpus);
  icon_seeds(corpus);
}

}  // namespace rastelle::fuzz
