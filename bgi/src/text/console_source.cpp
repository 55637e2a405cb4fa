// The bitmap console font at any cell size: each cell pixel takes the glyph pixel under it
// (nearest neighbour), so whole multiples of the native size give exact block copies.
#include <algorithm>
#include <cmath>
#include <vector>

#include "text/font.h"
#include "text/glyph_source.h"

namespace rastelle::text {
namespace {

// The constructor settles the cell size once and render only reads it. The font is held by
// reference, so it must outlive this object, and its width and height must be nonzero because both
// serve as divisors.
class ConsoleSource final : public GlyphSource {
 public:
  ConsoleSource(const BitmapFontData& font, const FontRequest& request) : font_(font) {
    std::int32_t height = bounded_size(request.height);
    std::int32_t width = bounded_size(request.width);
    if (height == 0 && width == 0) {
      height = font.height;
      width = font.width;
    } else if (height == 0) {
      // A single zero is filled in from the font's proportions: for a font 8 wide and 16 high,
      // width 12 alone gives height 24. The lower bound of 1 keeps a tiny request from rounding to
      // an empty cell.
      height = std::clamp<std::int32_t>(
          static_cast<std::int32_t>(std::lround(double(width) * font.height / font.width)), 1,
          kMaxFontPixels);
    } else if (width == 0) {
      width = std::clamp<std::int32_t>(
          static_cast<std::int32_t>(std::lround(double(height) * font.width / font.height)), 1,
          kMaxFontPixels);
    }
    // The native baseline: the bottom eighth of the cell holds the descenders.
    const int native_ascent = font.height - std::max(1, font.height / 8);
    metrics_.height = height;
    metrics_.ascent =
        static_cast<std::int32_t>(std::lround(double(height) * native_ascent / font.height));
    metrics_.average_width = width;
    metrics_.em_pixels = height;
    // If the font has neither the replacement character nor a question mark, missing_ stays
    // negative and render returns an image with only its advance set.
    missing_ = font.find(0xFFFD);
    if (missing_ < 0) missing_ = font.find(U'?');
  }

  GlyphImage render(char32_t character) const override {
    GlyphImage image;
    image.advance = metrics_.average_width;
    int index = font_.find(character);
    if (index < 0) index = missing_;
    if (index < 0) return image;
    const int width = metrics_.average_width;
    const int height = metrics_.height;
    image.width = width;
    image.height = height;
    image.pixels.assign(std::size_t(width) * height, 0);
    // The column map is the same for every row, so it is built once. Since x is below width, the
    // rounded-down result stays below font_.width: with 8 columns drawn at 16, x = 5 reads column
    // 2.
    std::vector<int> source_x(width);
    for (int x = 0; x < width; ++x)
      source_x[x] = static_cast<int>(std::int64_t{x} * font_.width / width);
    for (int y = 0; y < height; ++y) {
      const int source_y = static_cast<int>(std::int64_t{y} * font_.height / height);
      std::uint8_t* out = &image.pixels[std::size_t(y) * width];
      for (int x = 0; x < width; ++x)
        out[x] = font_.pixel(index, source_x[x], source_y);
    }
    return image;
  }

 private:
  const BitmapFontData& font_;
  int missing_ = -1;
};

// Draws nothing but still reports usable metrics and advances, so text keeps its layout. A height
// of 20 with no width gives ascent 16 and width 10.
class BlankSource final : public GlyphSource {
 public:
  explicit BlankSource(const FontRequest& request) {
    const std::int32_t height = bounded_size(request.height);
    const std::int32_t width = bounded_size(request.width);
    metrics_.height = height != 0 ? height : kDefaultCellHeight;
    metrics_.ascent = metrics_.height - std::max(1, metrics_.height / 5);
    metrics_.average_width = width != 0 ? width : std::max(1, metrics_.height / 2);
    metrics_.em_pixels = metrics_.height;
  }
  GlyphImage render(char32_t) const override {
    GlyphImage image;
    image.advance = metrics_.average_width;
    return image;
  }
};

}  // namespace

std::int32_t bounded_size(std::int32_t requested) {
  // Widening before the negation matters for INT32_MIN, whose magnitude does not fit in 32 bits.
  // Zero passes through, and both constructors take it as a size left open.
  const std::int64_t magnitude = requested < 0 ? -std::int64_t{requested} : requested;
  return static_cast<std::int32_t>(std::min<std::int64_t>(magnitude, kMaxFontPixels));
}

std::unique_ptr<GlyphSource> make_console_source(const BitmapFontData& font,
                                                 const FontRequest& request) {
  return std::make_unique<ConsoleSource>(font, request);
}

std::unique_ptr<GlyphSource> make_blank_source(const FontRequest& request) {
  return std::make_unique<BlankSource>(request);
}

}  // namespace rastelle::text
