// Scalable faces through FreeType, hinted and rendered one bit per pixel. The cell height maps
// onto the face's Windows ascent and descent (the metrics that metric-compatible faces share
// with the faces they stand in for), and a requested width stretches the face so that its
// average character width comes out at that many pixels.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>

#include "text/font.h"
#include "text/font_engine.h"
#include "text/glyph_source.h"

namespace rastelle::text {
namespace {

// The face's vertical extent and average width in font units.
struct DesignMetrics {
  // Descent is stored as a positive distance below the baseline, so the cell is ascent + descent.
  double ascent = 0;
  double descent = 0;
  double average_width = 0;
  double units_per_em = 0;
};

// Each source of the vertical extent is tried only while the sum is still not positive. The
// extent, average width and units per em all come out above zero, which size_for relies on when it
// divides.
DesignMetrics design_metrics(FT_Face face) {
  DesignMetrics m;
  m.units_per_em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF.
  if (os2 != nullptr && os2->version != 0xFFFF) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      m.ascent = os2->usWinAscent;
      m.descent = os2->usWinDescent;
    }
    if (os2->xAvgCharWidth > 0) m.average_width = os2->xAvgCharWidth;
  }
  if (m.ascent + m.descent <= 0 && face->ascender - face->descender > 0) {
    m.ascent = face->ascender;
    m.descent = -face->descender;
  }
  if (m.ascent + m.descent <= 0 && face->bbox.yMax - face->bbox.yMin > 0) {
    m.ascent = face->bbox.yMax;
    m.descent = -face->bbox.yMin;
  }
  if (m.ascent + m.descent <= 0) {
    m.ascent = 0.8 * m.units_per_em;
    m.descent = 0.2 * m.units_per_em;
  }
  if (m.average_width <= 0) {
    // Faces without the table: the mean advance of the lower-case letters and the space.
    double sum = 0;
    int count = 0;
    for (char32_t c : U" abcdefghijklmnopqrstuvwxyz") {
      // Unscaled advances are in font units, so they can be read before the face has a size.
      // Characters the face lacks are left out of both sum and count.
      FT_Fixed advance = 0;
      const FT_UInt index = FT_Get_Char_Index(face, c);
      if (index != 0 && FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0) {
        sum += double(advance);
        ++count;
      }
    }
    m.average_width = count > 0 && sum > 0 ? sum / count : 0.5 * m.units_per_em;
  }
  return m;
}

// Owns the face from construction on. The destructor takes engine_mutex, which is not recursive,
// so a source must not be destroyed by a thread already holding it.
class OutlineSource final : public GlyphSource {
 public:
  explicit OutlineSource(FT_Face face) : face_(face) {}
  ~OutlineSource() override {
    std::lock_guard lock(engine_mutex());
    FT_Done_Face(face_);
  }

  // Sizes the face for the request; false when FreeType refuses every size.
  bool size_for(const FontRequest& request) {
    // Takes no lock itself: the caller holds engine_mutex.
    const DesignMetrics m = design_metrics(face_);
    const double cell_units = m.ascent + m.descent;
    std::int32_t cell_height = bounded_size(request.height);
    double em = 0;
    // bounded_size drops the sign, so the request itself is tested. With 2000 units per em and a
    // cell of 2400 units, height -20 gives em 20 and cell 24; height 24 gives the same pair.
    if (request.height < 0) {
      em = cell_height;
      cell_height = static_cast<std::int32_t>(
          std::clamp<double>(std::lround(em * cell_units / m.units_per_em), 1, kMaxFontPixels));
    } else {
      if (cell_height == 0) cell_height = kDefaultCellHeight;
      em = cell_height * m.units_per_em / cell_units;
    }
    em = std::clamp(em, 1.0, double(kMaxFontPixels));

    const double natural_width = m.average_width * em / m.units_per_em;
    const std::int32_t width = bounded_size(request.width);
    double em_x = em;
    // Only the horizontal em changes: a natural width of 10 at em 20, asked to be 15, gives em_x
    // 30.
    if (width != 0 && natural_width > 0) em_x = em * width / natural_width;
    em_x = std::clamp(em_x, 1.0, 4.0 * kMaxFontPixels);

    // At 72 dpi a point is a pixel, and sizes are in 64ths: em 20 is passed as 1280.
    if (FT_Set_Char_Size(face_, static_cast<FT_F26Dot6>(std::lround(em_x * 64)),
                         static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0)
      return false;
    metrics_.height = cell_height;
    // Ascent is a share of the final cell height, so rounding never changes the height itself: 24
    // * 1900 / 2400 gives 19.
    metrics_.ascent = static_cast<std::int32_t>(std::lround(cell_height * m.ascent / cell_units));
    metrics_.average_width =
        width != 0 ? width : std::max<std::int32_t>(1, std::lround(natural_width));
    metrics_.em_pixels = em;
    return true;
  }

  GlyphImage render(char32_t character) const override {
    GlyphImage image;
    // Stands in when loading fails, so the pen still moves past the character.
    image.advance = metrics_.average_width;
    // The face has one glyph slot, overwritten by the next load, so the lock is held until the
    // pixels are copied out.
    std::lock_guard lock(engine_mutex());
    const FT_UInt index = FT_Get_Char_Index(face_, character);  // 0: the missing glyph
    if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_MONO) != 0) return image;
    FT_GlyphSlot slot = face_->glyph;
    // Rounds 64ths to the nearest pixel: 672, or 10.5 pixels, becomes 11.
    image.advance = static_cast<std::int32_t>((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return image;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.buffer == nullptr) return image;
    image.width = static_cast<std::int32_t>(bitmap.width);
    image.height = static_cast<std::int32_t>(bitmap.rows);
    image.left = slot->bitmap_left;
    // bitmap_top counts upwards from the baseline, while top counts down from the cell's top:
    // ascent 19 and bitmap_top 14 give row 5.
    image.top = metrics_.ascent - slot->bitmap_top;
    image.pixels.assign(std::size_t(image.width) * image.height, 0);
    // A negative pitch means the rows are stored bottom up, so row 0 is read from the end of the
    // buffer.
    const int pitch = bitmap.pitch;
    for (int row = 0; row < image.height; ++row) {
      const unsigned char* bits =
          pitch >= 0 ? bitmap.buffer + std::ptrdiff_t(row) * pitch
                     : bitmap.buffer + std::ptrdiff_t(image.height - 1 - row) * -pitch;
      // The leftmost pixel is the high bit: column 10 is bit 5 of byte 1.
      for (int column = 0; column < image.width; ++column)
        image.pixels[std::size_t(row) * image.width + column] =
            (bits[column >> 3] >> (7 - (column & 7))) & 1;
    }
    return image;
  }

 private:
  FT_Face face_;
};

}  // namespace

std::unique_ptr<GlyphSource> make_outline_source(const FaceChoice& face,
                                                 const FontRequest& request) {
  if (face.kind != FaceChoice::Kind::kOutline) return nullptr;
  FT_Face opened = nullptr;
  {
    std::lock_guard lock(engine_mutex());
    FT_Library library = freetype_library();
    if (library == nullptr || FT_New_Face(library, face.file.c_str(), face.index, &opened) != 0)
      return nullptr;
    // Bitmap-only faces cannot be stretched to a requested size. No source owns the handle yet, so
    // it is closed here.
    if (!FT_IS_SCALABLE(opened)) {
      FT_Done_Face(opened);
      return nullptr;
    }
  }
  auto source = std::make_unique<OutlineSource>(opened);
  {
    std::lock_guard lock(engine_mutex());
    // Clearing opened only records the failure; the source still holds the handle and closes it
    // after this block has released the lock.
    if (!source->size_for(request)) opened = nullptr;
  }
  if (opened == nullptr) return nullptr;  // the source closes the face
  return source;
}

}  // namespace rastelle::text
