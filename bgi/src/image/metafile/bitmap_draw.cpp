// Block transfers of the records: a decoded bitmap stretched onto its destination with the
// raster operations the raster layer has, or the destination painted with the brush, black,
// white or its own inverse when the record carries no bitmap.
#include <algorithm>

#include "image/metafile/player.h"
#include "platform/raster/blit.h"
#include "platform/raster/draw.h"
#include "platform/raster/span.h"

namespace rastelle::image::metafile {
namespace {

// Ternary raster operations by their recorded codes (a copy, 0x00CC0020, and the ones we lack
// are played as a copy).
constexpr std::uint32_t kSrcPaint = 0x00EE0086u;   // source OR destination
constexpr std::uint32_t kSrcAnd = 0x008800C6u;     // source AND destination
constexpr std::uint32_t kSrcInvert = 0x00660046u;  // source XOR destination
constexpr std::uint32_t kNotSrcCopy = 0x00330008u;
constexpr std::uint32_t kBlackness = 0x00000042u;
constexpr std::uint32_t kWhiteness = 0x00FF0062u;
constexpr std::uint32_t kPatCopy = 0x00F00021u;
constexpr std::uint32_t kPatInvert = 0x005A0049u;
constexpr std::uint32_t kDstInvert = 0x00550009u;

raster::BlitOp blit_op(std::uint32_t rop) {
  switch (rop) {
    case kSrcPaint:
      return raster::BlitOp::kOr;
    case kSrcAnd:
      return raster::BlitOp::kAnd;
    case kSrcInvert:
      return raster::BlitOp::kXor;
    case kNotSrcCopy:
      return raster::BlitOp::kNotSource;
    default:
      return raster::BlitOp::kCopy;
  }
}

}  // namespace

void Player::run(const cmd::Blit& c) {
  if (in_path_) return;
  const Affine m = map();
  const Affine::Vec a = m.apply(c.dest.left, c.dest.top);
  const Affine::Vec b = m.apply(c.dest.right, c.dest.bottom);
  raster::Rect dest{to_pixel(a.x), to_pixel(a.y), to_pixel(b.x), to_pixel(b.y)};

  if (c.bitmap < 0) {
    // Operations on the destination (and the brush) alone.
    const raster::Rect r{std::min(dest.left, dest.right), std::min(dest.top, dest.bottom),
                         std::max(dest.left, dest.right), std::max(dest.top, dest.bottom)};
    if (r.empty()) return;
    switch (c.rop) {
      case kBlackness:
        raster::fill_rect(dc_, r, raster::Brush::solid(0));
        return;
      case kWhiteness:
        raster::fill_rect(dc_, r, raster::Brush::solid(0xFFFFFF));
        return;
      case kPatCopy:
      case kPatInvert:
      case kDstInvert: {
        Strokes s{false, true};
        if (c.rop != kDstInvert && (!prepare(s) || !s.inside)) return;
        const raster::Rect area = dc_.drawable();
        const raster::Rect device = raster::intersect(
            area, raster::Rect{raster::saturate32(std::int64_t{r.left} + dc_.origin.x),
                               raster::saturate32(std::int64_t{r.top} + dc_.origin.y),
                               raster::saturate32(std::int64_t{r.right} + dc_.origin.x),
                               raster::saturate32(std::int64_t{r.bottom} + dc_.origin.y)});
        for (int y = device.top; y < device.bottom; ++y) {
          if (c.rop == kDstInvert) {
            raster::write_span_clipped(*dc_.surface, y, device.left, device.right, 0xFFFFFF,
                                       raster::LineRop::kXor);
          } else {
            raster::write_brush_span_clipped(
                dc_, y, device.left, device.right, dc_.brush,
                c.rop == kPatInvert ? raster::LineRop::kXor : raster::LineRop::kCopy);
          }
        }
        return;
      }
      default:
        return;
    }
  }

  const raster::Surface& bitmap = program_.bitmaps[static_cast<std::size_t>(c.bitmap)];
  // The source rectangle, normalised; a mirrored source mirrors the destination.
  raster::Rect source{c.source.left, c.source.top, c.source.right, c.source.bottom};
  if (source.right < source.left) {
    std::swap(source.left, source.right);
    std::swap(dest.left, dest.right);
  }
  if (source.bottom < source.top) {
    std::swap(source.top, source.bottom);
    std::swap(dest.top, dest.bottom);
  }
  source = raster::intersect(source, bitmap.bounds());
  if (source.empty() || dest.left == dest.right || dest.top == dest.bottom) return;
  const raster::PixelView view{bitmap.row(source.top) + source.left,
                               static_cast<int>(source.width()), static_cast<int>(source.height()),
                               bitmap.width()};
  raster::stretch_blt(dc_, dest, view, blit_op(c.rop));
}

}  // namespace rastelle::image::metafile
