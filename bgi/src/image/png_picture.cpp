// PNG files through libpng, row by row: every colour type and depth, palette transparency and
// alpha, delivered as 8-bit blue, green, red, alpha. The transformations are those of libpng's
// simplified reader for that format (expand, grey to colour, 16 bits scaled down, alpha added,
// sRGB gamma), set in the same order, so each pixel comes out as that reader gives it; only the
// rows are not gathered. An interlaced picture's passes are delivered as they come.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "image/picture.h"

namespace rastelle::image {
namespace {

struct Source {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

[[noreturn]] void on_error(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

// Warnings (and benign errors) say nothing: the library's own text would go to stderr.
void on_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep out, png_size_t wanted) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (wanted > source->bytes.size() - source->position) png_error(png, "the file ends early");
  std::memcpy(out, source->bytes.data() + source->position, wanted);
  source->position += wanted;
}

// Chunks that the pixels depend on are read; the rest are skipped, as the simplified reader
// skips them.
void skip_unused_chunks(png_structp png) {
  static const png_byte kUsed[] = {
      98,  75, 71, 68, '\0',  // bKGD
      99,  72, 82, 77, '\0',  // cHRM
      103, 65, 77, 65, '\0',  // gAMA
      105, 67, 67, 80, '\0',  // iCCP
      115, 66, 73, 84, '\0',  // sBIT
      115, 82, 71, 66, '\0',  // sRGB
  };
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kUsed,
                              static_cast<int>(sizeof kUsed / 5));
}

// Everything that longjmp may skip lives in the caller; nothing here has a destructor.
bool decode(png_structp png, png_infop info, std::int64_t max_pixels, RowSink& sink,
            std::vector<raster::Pixel>& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_benign_errors(png, 1);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const std::int64_t area = std::int64_t{width} * height;
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX || area > max_pixels ||
      area > kMaxPicturePixels)
    return false;

  // The picture as stored: colour or grey, alpha (a channel, or tRNS), 16 bits.
  const int colour_type = png_get_color_type(png, info);
  png_bytep trans_alpha = nullptr;
  int trans_count = 0;
  png_color_16p trans_colour = nullptr;
  const bool has_trns =
      png_get_tRNS(png, info, &trans_alpha, &trans_count, &trans_colour) != 0 && trans_count > 0;
  const bool colour = (colour_type & PNG_COLOR_MASK_COLOR) != 0;
  const bool alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0 || has_trns;
  const bool sixteen = png_get_bit_depth(png, info) == 16;

  png_set_expand(png);
  if (!colour) png_set_gray_to_rgb(png);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, sixteen ? PNG_GAMMA_LINEAR : PNG_DEFAULT_sRGB);
  if (sixteen) png_set_scale_16(png);
  if (!alpha) png_set_add_alpha(png, 255, PNG_FILLER_AFTER);
  png_set_alpha_mode_fixed(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  png_set_bgr(png);
  skip_unused_chunks(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != std::size_t{width} * 4) return false;

  if (!sink.begin(static_cast<int>(width), static_cast<int>(height))) return false;
  row.resize(width);
  auto* bytes = reinterpret_cast<png_bytep>(row.data());
  const bool interlaced = passes > 1;
  for (int pass = 0; pass < passes; ++pass) {
    // The columns a pass holds; libpng fills in only those.
    const int first = interlaced ? static_cast<int>(PNG_PASS_START_COL(pass)) : 0;
    const int step = interlaced ? 1 << PNG_PASS_COL_SHIFT(pass) : 1;
    const bool has_columns = !interlaced || PNG_PASS_COLS(width, pass) > 0;
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, bytes, nullptr);
      if (interlaced && (!has_columns || !PNG_ROW_IN_INTERLACE_PASS(y, pass))) continue;
      if (sink.wants(static_cast<int>(y))) sink.row(static_cast<int>(y), row.data(), first, step);
    }
  }
  return true;
}

}  // namespace

bool looks_like_png(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= sizeof kSignature &&
         std::memcmp(bytes.data(), kSignature, sizeof kSignature) == 0;
}

bool decode_png_rows(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink) {
  if (!looks_like_png(bytes)) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  Source source{bytes};
  png_set_read_fn(png, &source, read_bytes);
  std::vector<raster::Pixel> row;
  // Memory that runs short for a row gives nothing, with the library's state let go.
  bool ok = false;
  try {
    ok = decode(png, info, max_pixels, sink, row);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace rastelle::image
