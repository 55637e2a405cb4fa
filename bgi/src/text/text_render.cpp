#include "text/text_render.h"

#include <algorithm>

#include "platform/raster/fast_paths.h"
#include "platform/raster/span.h"

namespace rastelle::text {
namespace {

// The device rectangle of the text box whose pen corner (top of the cells at the start of the
// text) is `corner`, for text `width` long in cells `height` high, turned `q` quarter turns.
struct Box {
  std::int64_t left, top, right, bottom;
};
Box text_box(Offset corner, std::int64_t width, std::int64_t height, int q) {
  switch (q) {
    case 1:
      return {corner.x, corner.y - width, corner.x + height, corner.y};
    case 2:
      return {corner.x - width, corner.y - height, corner.x, corner.y};
    case 3:
      return {corner.x - height, corner.y, corner.x, corner.y + width};
    default:
      return {corner.x, corner.y, corner.x + width, corner.y + height};
  }
}

raster::Rect clip_box(const Box& box, const raster::Rect& area) {
  const raster::Rect r{
      static_cast<std::int32_t>(std::clamp<std::int64_t>(box.left, area.left, area.right)),
      static_cast<std::int32_t>(std::clamp<std::int64_t>(box.top, area.top, area.bottom)),
      static_cast<std::int32_t>(std::clamp<std::int64_t>(box.right, area.left, area.right)),
      static_cast<std::int32_t>(std::clamp<std::int64_t>(box.bottom, area.top, area.bottom))};
  return r.empty() ? raster::Rect{} : r;
}

raster::Rect unite(const raster::Rect& a, const raster::Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The general path: each run clipped to the drawable area and written by the span writer.
void draw_runs_clipped(raster::Surface& surface, const Glyph& glyph, std::int64_t pen_x,
                       std::int64_t pen_y, const raster::Rect& area, raster::Pixel color) {
  for (const GlyphRun& run : glyph.runs) {
    const std::int64_t y = pen_y + run.y;
    if (y < area.top || y >= area.bottom) continue;
    const std::int64_t x0 = std::max<std::int64_t>(pen_x + run.x0, area.left);
    const std::int64_t x1 = std::min<std::int64_t>(pen_x + run.x1, area.right);
    if (x0 < x1)
      raster::write_span_clipped(surface, static_cast<int>(y), static_cast<int>(x0),
                                 static_cast<int>(x1), color, raster::LineRop::kCopy);
  }
}

// The fast path for a glyph wholly inside the drawable area: runs copied without clipping. Glyph
// runs are a few pixels long, so a plain loop beats a call per run.
void draw_runs_inside(raster::Surface& surface, const Glyph& glyph, std::int64_t pen_x,
                      std::int64_t pen_y, raster::Pixel color) {
  const std::ptrdiff_t stride = surface.width();
  raster::Pixel* const corner = surface.data() + pen_y * stride + pen_x;
  for (const GlyphRun& run : glyph.runs) {
    raster::Pixel* p = corner + run.y * stride + run.x0;
    const std::int32_t n = run.x1 - run.x0;
    if (n <= 4) {
      // Most runs of text are a stem or a serif: one to four pixels.
      p[0] = color;
      if (n > 1) p[1] = color;
      if (n > 2) p[2] = color;
      if (n > 3) p[3] = color;
    } else {
      std::fill_n(p, n, color);
    }
  }
}

}  // namespace

std::int64_t start_offset(std::uint32_t align, std::int64_t width) {
  if ((align & kCentreBit) != 0) return -(width / 2);
  if ((align & kAlignRight) != 0) return -width;
  return 0;
}

std::int64_t top_offset(std::uint32_t align, const Font& font) {
  if ((align & kBaselineBit) != 0) return -std::int64_t{font.ascent()};
  if ((align & kAlignBottom) != 0) return -std::int64_t{font.height()};
  return 0;
}

const Font& font_of(const TextLook& look) {
  return look.font ? *look.font : *Font::default_font();
}

TextExtent measure_text(const TextLook& look, std::string_view text) {
  const Font& font = font_of(look);
  const std::int64_t width = font.advance_of(text);
  return TextExtent{static_cast<std::int32_t>(std::min<std::int64_t>(width, INT32_MAX)),
                    font.height()};
}

raster::Rect draw_text(raster::DeviceContext& dc, const TextLook& look, raster::Point at,
                       std::string_view text) {
  const Font& font = font_of(look);
  const int q = font.quarter_turns();
  const bool update_cp = (look.align & kAlignUpdateCp) != 0;
  const raster::Point reference = update_cp ? dc.position : at;
  const std::int64_t width = font.advance_of(text);

  // The pen corner of the first character, in device coordinates.
  const std::int64_t du = start_offset(look.align, width);
  const std::int64_t dv = top_offset(look.align, font);
  const Offset turned = turn_offset(du, dv, q);
  const Offset corner{std::int64_t{reference.x} + dc.origin.x + turned.x,
                      std::int64_t{reference.y} + dc.origin.y + turned.y};

  if (update_cp) {
    // Left alignment moves to the end of the text, right alignment back to its start.
    std::int64_t along = 0;
    if ((look.align & kCentreBit) == 0) along = (look.align & kAlignRight) != 0 ? -width : width;
    const Offset move = turn_offset(along, 0, q);
    dc.position = raster::Point{raster::saturate32(reference.x + move.x),
                                raster::saturate32(reference.y + move.y)};
  }

  const raster::Rect area = dc.drawable();
  if (area.empty() || text.empty()) return raster::Rect{};

  // Opaque cells: the whole text box in the background colour, then the glyphs over it, so
  // that a glyph reaching into its neighbour's cell is not erased by it.
  const raster::Rect cells = clip_box(text_box(corner, width, font.height(), q), area);
  for (int y = cells.top; y < cells.bottom; ++y)
    raster::write_span_clipped(*dc.surface, y, cells.left, cells.right, dc.background_color,
                               raster::LineRop::kCopy);
  raster::Rect touched = cells;

  const Offset step = turn_offset(1, 0, q);
  const bool fast = raster::fast_paths_enabled();
  std::int64_t pen_x = corner.x;
  std::int64_t pen_y = corner.y;
  for (const char c : text) {
    const Glyph& glyph = font.glyph(static_cast<unsigned char>(c));
    if (!glyph.runs.empty() && pen_x + glyph.bounds.right > area.left &&
        pen_x + glyph.bounds.left < area.right && pen_y + glyph.bounds.bottom > area.top &&
        pen_y + glyph.bounds.top < area.bottom) {
      const Box bounds{pen_x + glyph.bounds.left, pen_y + glyph.bounds.top,
                       pen_x + glyph.bounds.right, pen_y + glyph.bounds.bottom};
      touched = unite(touched, clip_box(bounds, area));
      if (fast && bounds.left >= area.left && bounds.right <= area.right &&
          bounds.top >= area.top && bounds.bottom <= area.bottom) {
        draw_runs_inside(*dc.surface, glyph, pen_x, pen_y, dc.text_color);
      } else {
        draw_runs_clipped(*dc.surface, glyph, pen_x, pen_y, area, dc.text_color);
      }
    }
    pen_x += step.x * glyph.advance;
    pen_y += step.y * glyph.advance;
  }
  return touched;
}

}  // namespace rastelle::text
