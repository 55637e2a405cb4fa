// JPEG files through libjpeg-turbo: baseline and progressive, greyscale, YCbCr and RGB, and
// CMYK/YCCK as Adobe applications write them, delivered scanline by scanline. (A progressive
// file's coefficients are held whole by the library until its last scan.)
// jpeglib.h uses size_t and FILE without including their headers.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <new>
#include <vector>

#include "image/picture.h"

namespace rastelle::image {
namespace {

// A progressive file may hold any number of scans; real encoders write about a dozen. More than
// this many is a damaged or hostile file that would take a long time to read.
constexpr int kMaxScans = 1000;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf escape;
};

[[noreturn]] void error_exit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->escape, 1);
}

// Damaged data is reported as warnings; the library's own text would go to stderr.
void output_message(j_common_ptr) {}

void check_scans(j_common_ptr cinfo) {
  if (cinfo->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
    error_exit(cinfo);
}

raster::Pixel pixel_of_cmyk(const JSAMPLE* p, bool inverted) {
  // Adobe applications store the inks inverted (0 is full ink).
  const unsigned c = inverted ? p[0] : 255u - p[0];
  const unsigned m = inverted ? p[1] : 255u - p[1];
  const unsigned y = inverted ? p[2] : 255u - p[2];
  const unsigned k = inverted ? p[3] : 255u - p[3];
  const unsigned r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Everything that longjmp may skip lives in the caller; nothing here has a destructor.
bool decode(jpeg_decompress_struct& cinfo, std::span<const std::uint8_t> bytes,
            std::int64_t max_pixels, RowSink& sink, std::vector<JSAMPLE>& cmyk_row,
            std::vector<raster::Pixel>& row) {
  ErrorManager& errors = *reinterpret_cast<ErrorManager*>(cinfo.err);
  if (setjmp(errors.escape) != 0) return false;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) return false;
  const std::int64_t area = std::int64_t{cinfo.image_width} * cinfo.image_height;
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || area > max_pixels ||
      area > kMaxPicturePixels)
    return false;
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // BGRX: the fourth byte comes out 255, opaque.
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
  if (!sink.begin(static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height)))
    return false;
  row.resize(cinfo.image_width);
  if (cmyk) cmyk_row.resize(std::size_t{cinfo.image_width} * 4);
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height)
    return false;
  while (cinfo.output_scanline < cinfo.output_height) {
    const int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW samples = cmyk ? cmyk_row.data() : reinterpret_cast<JSAMPROW>(row.data());
    if (jpeg_read_scanlines(&cinfo, &samples, 1) != 1) return false;
    if (!sink.wants(y)) continue;
    if (cmyk) {
      for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
        row[x] = pixel_of_cmyk(cmyk_row.data() + 4 * x, cinfo.saw_Adobe_marker);
    }
    sink.row(y, row.data());
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

}  // namespace

bool looks_like_jpeg(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool decode_jpeg_rows(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink) {
  if (!looks_like_jpeg(bytes)) return false;
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = error_exit;
  errors.pub.output_message = output_message;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = check_scans;
  std::vector<JSAMPLE> cmyk_row;
  std::vector<raster::Pixel> row;
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  // Memory that runs short for a row gives nothing, with the library's state let go.
  bool ok = false;
  try {
    ok = decode(cinfo, bytes, max_pixels, sink, cmyk_row, row);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

}  // namespace rastelle::image
