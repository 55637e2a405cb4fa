// A font: one request made concrete on an installed face, with its cell metrics and a cache of
// its glyphs, rendered crisp (one bit per pixel, no smoothing) so that text can be read back
// pixel by pixel and its outlines flood-filled.
//
// Sizes follow the platform's font request: height is the character-cell height in pixels,
// width the average character width (0 keeps the face's proportions). Heights and widths beyond
// kMaxFontPixels are drawn at kMaxFontPixels, so no request allocates without bound. A height
// of 0 gives the default size: kDefaultCellHeight, or 8 x 8 for the console face.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "text/face_match.h"
#include "text/font_request.h"
#include "text/glyph.h"

namespace rastelle::text {

inline constexpr int kMaxFontPixels = 1024;
inline constexpr int kDefaultCellHeight = 16;

// The face, height and width of the fonts of a context that has none of its own.
inline constexpr const char* kDefaultFaceName = "Console";
inline constexpr int kDefaultFontHeight = 8;
inline constexpr int kDefaultFontWidth = 8;

class GlyphSource;

class Font {
 public:
  // The font for a request; equal requests made shortly after one another share one font and
  // its glyph cache. Never null.
  static std::shared_ptr<const Font> create(const FontRequest& request);
  // A font on a given face, outside the cache; a face that cannot be opened gives a font that
  // measures and fills cells but draws no glyphs.
  static std::shared_ptr<const Font> create_on_face(const FontRequest& request,
                                                    const FaceChoice& face);
  // "Console" 8 x 8, bold: what a context without a font draws with.
  static const std::shared_ptr<const Font>& default_font();

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const FontRequest& request() const { return request_; }
  const FaceChoice& face() const { return face_; }
  bool emboldened() const { return embolden_strength_ > 0; }

  std::int32_t height() const { return height_; }  // cell height: ascent + descent
  std::int32_t ascent() const { return ascent_; }  // cell top to baseline
  std::int32_t average_width() const { return average_width_; }
  int quarter_turns() const { return quarter_turns_; }  // counter-clockwise, from the escapement

  // The glyph of a Windows-1252 byte, rendered on first use. Safe from any thread.
  const Glyph& glyph(unsigned char byte) const;

  // Sum of the advances of the bytes: the length of the text along its baseline.
  std::int64_t advance_of(std::string_view text) const;

 private:
  Font(const FontRequest& request, const FaceChoice& face);
  const Glyph& render_glyph(unsigned char byte) const;

  FontRequest request_;
  FaceChoice face_;
  std::unique_ptr<GlyphSource> source_;
  std::int32_t height_ = 0;
  std::int32_t ascent_ = 0;
  std::int32_t average_width_ = 0;
  int quarter_turns_ = 0;
  int embolden_strength_ = 0;

  mutable std::mutex render_mutex_;
  mutable std::array<std::atomic<const Glyph*>, 256> glyphs_{};
  mutable std::array<std::unique_ptr<Glyph>, 256> glyph_storage_;
};

}  // namespace rastelle::text
