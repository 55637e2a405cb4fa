// Where a font's glyph pictures come from: the bitmap console font scaled to the cell, a
// scalable face through FreeType, or nothing (blank cells) when no face could be had.
#pragma once

#include <cstdint>
#include <memory>

#include "text/face_match.h"
#include "text/font_request.h"
#include "text/glyph.h"
#include "text/psf_font.h"

namespace rastelle::text {

struct CellMetrics {
  std::int32_t height = 0;  // ascent + descent
  std::int32_t ascent = 0;
  std::int32_t average_width = 0;
  double em_pixels = 0;  // vertical size of the em square, for the strength of simulated bold
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  const CellMetrics& metrics() const { return metrics_; }
  // The upright picture of a character, placed in its cell. Characters the face lacks get its
  // missing-character glyph.
  virtual GlyphImage render(char32_t character) const = 0;

 protected:
  CellMetrics metrics_;
};

// A requested size in pixels as the engine uses it: the magnitude, at most kMaxFontPixels.
std::int32_t bounded_size(std::int32_t requested);

std::unique_ptr<GlyphSource> make_console_source(const BitmapFontData& font,
                                                 const FontRequest& request);
// Null when the face cannot be opened or sized.
std::unique_ptr<GlyphSource> make_outline_source(const FaceChoice& face,
                                                 const FontRequest& request);
std::unique_ptr<GlyphSource> make_blank_source(const FontRequest& request);

}  // namespace rastelle::text
