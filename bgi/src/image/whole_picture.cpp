// The decoders' whole-picture forms: the rows gathered into a surface of the picture's size.
#include <algorithm>

#include "image/picture.h"
#include "image/surface_sink.h"

namespace rastelle::image {
namespace {

// The decoder is a template argument, so one body serves every format. The sink refers to
// picture.pixels, which means the decoder's begin sizes the surface inside the picture that is
// returned.
template <bool (*decode_rows)(std::span<const std::uint8_t>, std::int64_t, RowSink&)>
std::optional<Picture> whole(std::span<const std::uint8_t> bytes, std::int64_t max_pixels) {
  Picture picture;
  SurfaceSink sink(picture.pixels);
  // A failure part way drops the rows already stored, so callers get a complete result or null.
  if (!decode_rows(bytes, max_pixels, sink)) return std::nullopt;
  // Must follow decoding, since it reads the finished pixels. A row never delivered is still 0 and
  // so makes the picture count as having alpha.
  settle_alpha(picture);
  return picture;
}

}  // namespace

void settle_alpha(Picture& picture) {
  const raster::Pixel* p = picture.pixels.data();
  // Widened before multiplying: 50000 x 50000 is 2500000000, past a 32-bit int.
  const std::int64_t n = std::int64_t{picture.pixels.width()} * picture.pixels.height();
  // The search stops at the first pixel not fully opaque, such as 0x80112233; an empty picture
  // gives false.
  picture.has_alpha = std::any_of(p, p + n, [](raster::Pixel v) { return (v >> 24) != 0xFF; });
}

std::optional<Picture> decode_bmp_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels) {
  return whole<decode_bmp_rows>(bytes, max_pixels);
}

std::optional<Picture> decode_gif_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels) {
  return whole<decode_gif_rows>(bytes, max_pixels);
}

std::optional<Picture> decode_jpeg_picture(std::span<const std::uint8_t> bytes,
                                           std::int64_t max_pixels) {
  return whole<decode_jpeg_rows>(bytes, max_pixels);
}

std::optional<Picture> decode_png_picture(std::span<const std::uint8_t> bytes,
                                          std::int64_t max_pixels) {
  return whole<decode_png_rows>(bytes, max_pixels);
}

std::optional<Picture> decode_icon_picture(std::span<const std::uint8_t> bytes,
                                           std::int64_t max_pixels) {
  return whole<decode_icon_rows>(bytes, max_pixels);
}

}  // namespace rastelle::image
