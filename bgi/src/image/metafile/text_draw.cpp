// Text records through our fonts: the record's font scaled by the mapping, its alignment, the
// advances the record gives for each character, the background filled only in opaque mode (or
// the record's opaque rectangle), and the record's clip rectangle.
#include <algorithm>
#include <cmath>
#include <memory>

#include "image/metafile/player.h"
#include "platform/raster/span.h"
#include "text/font.h"
#include "text/glyph.h"
#include "text/text_render.h"

namespace rastelle::image::metafile {
namespace {

using text::kAlignUpdateCp;  // the file's alignment flags are the same as ours
constexpr std::uint32_t kOpaqueRect = 2;
constexpr std::uint32_t kClipRect = 4;

// The height of the font that a record's font has before one is selected: 12 points on a
// 96-pixel-per-inch reference device.
constexpr std::int32_t kDefaultHeight = -16;

void fill(raster::Surface& surface, const raster::Rect& r, raster::Pixel color) {
  for (int y = r.top; y < r.bottom; ++y)
    raster::write_span_clipped(surface, y, r.left, r.right, color, raster::LineRop::kCopy);
}

raster::Rect device_rect(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
  return raster::Rect{raster::saturate32(std::min(l, r)), raster::saturate32(std::min(t, b)),
                      raster::saturate32(std::max(l, r)), raster::saturate32(std::max(t, b))};
}

}  // namespace

void Player::run(const cmd::Text& c) {
  if (in_path_ || (c.bytes.empty() && !(c.options & kOpaqueRect))) return;
  draw_text_run(c);
}

void Player::draw_text_run(const cmd::Text& c) {
  const Affine m = map();
  const double sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);

  // The font at the size the mapping gives it; the escapement turns the other way when the
  // mapping mirrors the picture.
  text::FontRequest request;
  if (state_.font != nullptr) {
    request = state_.font->request;
  } else {
    request.height = kDefaultHeight;
    request.face_name = "Arial";
  }
  auto scaled = [](std::int32_t v, double s) {
    if (v == 0) return 0;
    const double magnitude = std::max(1.0, std::floor(std::fabs(v) * s + 0.5));
    const double clamped = std::min(magnitude, double{text::kMaxFontPixels});
    return static_cast<std::int32_t>(v < 0 ? -clamped : clamped);
  };
  request.height = state_.font != nullptr ? scaled(request.height, sy) : request.height;
  request.width = state_.font != nullptr ? scaled(request.width, sx) : 0;
  if (m.d < 0) request.escapement = -request.escapement;
  const std::shared_ptr<const text::Font> font = text::Font::create(request);
  const int q = font->quarter_turns();

  // Pen positions along the baseline, device pixels from the reference point: the record's
  // advances mapped from their running sums (so rounding never drifts), or the font's own.
  const std::size_t n = c.bytes.size();
  std::vector<std::int64_t> along(n + 1, 0);
  double logical_width = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char byte = static_cast<unsigned char>(c.bytes[i]);
    if (c.has_dx) {
      logical_width += program_.counts[c.dx_first + i];
      const double position = logical_width * sx;
      along[i + 1] = position >= -1e15 && position <= 1e15 ? std::llround(position)
                     : position > 0                        ? std::int64_t{1000000000000000}
                                                           : -std::int64_t{1000000000000000};
    } else {
      along[i + 1] = along[i] + font->glyph(byte).advance;
    }
  }
  const std::int64_t width = along[n];
  if (!c.has_dx) logical_width = sx > 0 ? static_cast<double>(width) / sx : 0;

  const Point reference_logical = (state_.text_align & kAlignUpdateCp) ? state_.position : c.at;
  const Point reference = round_point(m.apply(reference_logical.x, reference_logical.y));
  const std::uint32_t align = state_.text_align;
  const std::int64_t du = text::start_offset(align, width);
  const std::int64_t dv = text::top_offset(align, *font);
  const text::Offset turned = text::turn_offset(du, dv, q);
  const std::int64_t corner_x = std::int64_t{reference.x} + dc_.origin.x + turned.x;
  const std::int64_t corner_y = std::int64_t{reference.y} + dc_.origin.y + turned.y;

  if (align & kAlignUpdateCp) {
    // Left-aligned text moves the position to its end, right-aligned text back to its start.
    if ((align & text::kCentreBit) == 0) {
      const double move = (align & text::kAlignRight) != 0 ? -logical_width : logical_width;
      state_.position.x = to_pixel(state_.position.x + move);
    }
  }

  raster::Rect area = dc_.drawable();
  raster::Rect record_rect{};
  if (c.options & (kOpaqueRect | kClipRect)) {
    const raster::Rect r = map_box(m, c.rect);
    record_rect =
        device_rect(std::int64_t{r.left} + dc_.origin.x, std::int64_t{r.top} + dc_.origin.y,
                    std::int64_t{r.right} + dc_.origin.x, std::int64_t{r.bottom} + dc_.origin.y);
  }
  if (c.options & kOpaqueRect)
    fill(*dc_.surface, raster::intersect(area, record_rect), colour(state_.background_color));
  if (c.options & kClipRect) area = raster::intersect(area, record_rect);
  if (area.empty() || n == 0) return;

  if (state_.opaque_background) {
    // The cells from the first pen corner to the last, the font's height across.
    const text::Offset end = text::turn_offset(width, font->height(), q);
    fill(*dc_.surface,
         raster::intersect(area,
                           device_rect(corner_x, corner_y, corner_x + end.x, corner_y + end.y)),
         colour(state_.background_color));
  }
  const raster::Pixel ink = colour(state_.text_color);
  for (std::size_t i = 0; i < n; ++i) {
    const text::Glyph& glyph = font->glyph(static_cast<unsigned char>(c.bytes[i]));
    const text::Offset pen = text::turn_offset(along[i], 0, q);
    const std::int64_t px = corner_x + pen.x, py = corner_y + pen.y;
    for (const text::GlyphRun& run : glyph.runs) {
      const std::int64_t y = py + run.y;
      if (y < area.top || y >= area.bottom) continue;
      const std::int64_t x0 = std::max<std::int64_t>(px + run.x0, area.left);
      const std::int64_t x1 = std::min<std::int64_t>(px + run.x1, area.right);
      if (x0 < x1)
        raster::write_span_clipped(*dc_.surface, static_cast<int>(y), static_cast<int>(x0),
                                   static_cast<int>(x1), ink, raster::LineRop::kCopy);
    }
  }
}

}  // namespace rastelle::image::metafile
