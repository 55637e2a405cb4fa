// Seeds of the PNG, JPEG and GIF decoders, written by the decoder tests' fixture writers with
// the libraries the decoders use: PNG of every colour type and depth (palettes with and without
// transparency, colour keys, 16 bits, Adam7, gamma), JPEG of every colour layout and coding
// (baseline, progressive, arithmetic, subsampled, restarts, a file cut short), GIF with
// interlacing, transparency, local colour tables, comments and several frames.
#include <random>
#include <string>

#include "image/picture.h"
#include "picture_fixtures.h"
#include "picture_fuzz.h"
#include "seed_families.h"

namespace rastelle::fuzz {
namespace {

using namespace image::test;

// A picture of the given colours (0xAARRGGBB) repeated along the rows and shifted down them.
Rgba stripes(int width, int height, std::vector<std::uint32_t> colours) {
  return make_rgba(width, height, [colours = std::move(colours)](int x, int y) {
    return colours[static_cast<std::size_t>(x + 2 * y) % colours.size()];
  });
}

void png(SeedCorpus& corpus, const std::string& name, const Bytes& bytes) {
  corpus.add("png_picture_fuzzer", name + ".png", bytes,
             image::decode_png_picture(bytes, kMaxPixels).has_value());
}

void png_seeds(SeedCorpus& corpus) {
  const Rgba q = quadrants(8, 4);
  const Rgba translucent = stripes(8, 4, {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x40FFFFFF});
  png(corpus, "rgba_simplified", png_of(translucent));
  png(corpus, "rgb_simplified", png_of(q, false));
  for (int depth : {1, 2, 4, 8, 16})
    png(corpus, "grey_" + std::to_string(depth), png_of(q, PngLayout{PNG_COLOR_TYPE_GRAY, depth}));
  png(corpus, "grey_8_keyed", png_of(q, PngLayout{PNG_COLOR_TYPE_GRAY, 8, false, 0, 0xFF0000}));
  png(corpus, "grey_2_keyed", png_of(q, PngLayout{PNG_COLOR_TYPE_GRAY, 2, false, 0, 0xFFFFFF}));
  for (int depth : {8, 16}) {
    png(corpus, "grey_alpha_" + std::to_string(depth),
        png_of(translucent, PngLayout{PNG_COLOR_TYPE_GRAY_ALPHA, depth}));
    png(corpus, "rgb_" + std::to_string(depth), png_of(q, PngLayout{PNG_COLOR_TYPE_RGB, depth}));
    png(corpus, "rgb_keyed_" + std::to_string(depth),
        png_of(q, PngLayout{PNG_COLOR_TYPE_RGB, depth, false, 0, 0x00FF00}));
    png(corpus, "rgba_" + std::to_string(depth),
        png_of(translucent, PngLayout{PNG_COLOR_TYPE_RGB_ALPHA, depth}));
  }
  for (int depth : {1, 2, 4, 8}) {
    png(corpus, "palette_" + std::to_string(depth),
        png_of(stripes(8, 4, {0xFF102030, 0xFFF0E0D0}), PngLayout{PNG_COLOR_TYPE_PALETTE, depth}));
  }
  png(corpus, "palette_2_transparent",
      png_of(stripes(8, 4, {0xFFFF0000, 0x00000000, 0x80FFFF00}),
             PngLayout{PNG_COLOR_TYPE_PALETTE, 2}));
  png(corpus, "palette_8_transparent", png_of(translucent, PngLayout{PNG_COLOR_TYPE_PALETTE, 8}));
  // Adam7 needs 8 x 8 pixels for all seven passes to hold some.
  const Rgba big = quadrants(9, 9);
  png(corpus, "interlaced_rgba_8",
      png_of(stripes(9, 9, {0xFFFF0000, 0x8000FF00, 0x000000FF}),
             PngLayout{PNG_COLOR_TYPE_RGB_ALPHA, 8, true}));
  png(corpus, "interlaced_grey_1", png_of(big, PngLayout{PNG_COLOR_TYPE_GRAY, 1, true}));
  png(corpus, "interlaced_palette_4",
      png_of(stripes(9, 9, {0xFF000000, 0xFFFFFFFF, 0x80808080}),
             PngLayout{PNG_COLOR_TYPE_PALETTE, 4, true}));
  png(corpus, "interlaced_rgb_16", png_of(big, PngLayout{PNG_COLOR_TYPE_RGB, 16, true}));
  png(corpus, "gamma_rgb_8", png_of(q, PngLayout{PNG_COLOR_TYPE_RGB, 8, false, 1 / 2.2}));
  png(corpus, "gamma_grey_alpha_16",
      png_of(translucent, PngLayout{PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, 1.0}));
}

void jpeg(SeedCorpus& corpus, const std::string& name, const Bytes& bytes) {
  corpus.add("jpeg_picture_fuzzer", name + ".jpg", bytes,
             image::decode_jpeg_picture(bytes, kMaxPixels).has_value());
}

void jpeg_seeds(SeedCorpus& corpus) {
  const Rgba q = quadrants(16, 16);
  const struct {
    const char* name;
    JpegKind kind;
  } kinds[] = {{"baseline", JpegKind::kBaseline},
               {"progressive", JpegKind::kProgressive},
               {"grey", JpegKind::kGrey},
               {"cmyk_adobe", JpegKind::kCmyk},
               {"ycck_adobe", JpegKind::kYcck},
               {"cmyk_plain", JpegKind::kPlainCmyk},
               {"rgb", JpegKind::kRgb}};
  for (const auto& k : kinds)
    jpeg(corpus, k.name, jpeg_of(q, k.kind, 50));
  jpeg(corpus, "baseline_subsampled", jpeg_of(q, JpegKind::kBaseline, 50, {.subsampled = true}));
  jpeg(corpus, "progressive_subsampled",
       jpeg_of(q, JpegKind::kBaseline, 50, {.progressive = true, .subsampled = true}));
  jpeg(corpus, "progressive_grey", jpeg_of(q, JpegKind::kGrey, 50, {.progressive = true}));
  jpeg(corpus, "progressive_cmyk", jpeg_of(q, JpegKind::kCmyk, 50, {.progressive = true}));
  jpeg(corpus, "restarts", jpeg_of(q, JpegKind::kBaseline, 50, {.restart_interval = 1}));
  jpeg(corpus, "arithmetic", jpeg_of(q, JpegKind::kBaseline, 50, {.arithmetic = true}));
  jpeg(corpus, "arithmetic_progressive",
       jpeg_of(q, JpegKind::kBaseline, 50, {.progressive = true, .arithmetic = true}));
  jpeg(corpus, "optimised", jpeg_of(q, JpegKind::kBaseline, 50, {.optimised = true}));
  // Sizes that are not a multiple of the blocks: partial blocks at the right and bottom.
  jpeg(corpus, "odd_size_subsampled",
       jpeg_of(quadrants(17, 9), JpegKind::kBaseline, 50, {.subsampled = true}));
  // Cut short before its fourth scan: the decoder gives the picture from what it holds.
  const Bytes whole = jpeg_of(q, JpegKind::kProgressive, 50);
  std::size_t cut = 0;
  for (int scans = 0; cut + 1 < whole.size(); ++cut)
    if (whole[cut] == 0xFF && whole[cut + 1] == 0xDA && ++scans == 4) break;
  jpeg(corpus, "progressive_cut_short", Bytes(whole.begin(), whole.begin() + cut));
}

void gif(SeedCorpus& corpus, const std::string& name, const Bytes& bytes) {
  corpus.add("gif_picture_fuzzer", name + ".gif", bytes,
             image::decode_gif_picture(bytes, kMaxPixels).has_value());
}

void gif_seeds(SeedCorpus& corpus) {
  const std::vector<std::uint32_t> four{0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  gif(corpus, "transparent_in_screen",
      gif_of(GifSpec{5, 4, 1, 1, 3, 2, four, {0, 1, 2, 3, 2, 0}, 2}));
  GifSpec interlaced{1, 9, 0, 0, 1, 9, {0, 0xFFFFFF}, {0, 1, 0, 1, 0, 1, 0, 1, 0}};
  interlaced.interlace = true;
  gif(corpus, "interlaced", gif_of(interlaced));
  GifSpec local{4, 2, 0, 0, 4, 2, four, {0, 1, 2, 3, 3, 2, 1, 0}};
  local.local_palette = true;
  gif(corpus, "local_palette", gif_of(local));
  GifSpec frames{4, 2, 0, 0, 4, 2, four, {0, 1, 2, 3, 3, 2, 1, 0}, 1};
  frames.frames = 3;
  frames.local_palette = true;
  frames.comment = "three frames";
  gif(corpus, "frames_comment_local_transparent", gif_of(frames));
  // A frame larger than the logical screen: the canvas grows to hold it.
  gif(corpus, "frame_beyond_screen",
      gif_of(GifSpec{2, 2, 1, 1, 4, 2, four, {0, 1, 2, 3, 3, 2, 1, 0}}));
  // 64 x 80 pixels of 256 colours in no order: the code size grows to 12 bits and the
  // dictionary fills and starts again.
  GifSpec noisy{64, 80, 0, 0, 64, 80, {}, {}};
  for (std::uint32_t i = 0; i < 256; ++i)
    noisy.palette.push_back(i * 0x010101u);
  std::mt19937 random(7);
  for (int i = 0; i < 64 * 80; ++i)
    noisy.indexes.push_back(static_cast<std::uint8_t>(random()));
  gif(corpus, "noisy_256_colours", gif_of(noisy));
}

}  // namespace

void write_png_jpeg_gif_seeds(SeedCorpus& corpus) {
  png_seeds(corpus);
  jpeg_seeds(corpus);
  gif_seeds(corpus);
}

}  // namespace rastelle::fuzz
