// Block transfers: bit_blt, read_pixels and stretch_blt.
#include "platform/raster/blit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "platform/raster/pixel_rows.h"
#include "platform/raster/row_stretch.h"

namespace rastelle::raster {
namespace {

// A device rectangle in 64-bit coordinates, so that logical + origin never overflows;
// right and bottom excluded.
struct Rect64 {
  std::int64_t left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return right <= left || bottom <= top; }
  std::int64_t width() const { return right - left; }
  std::int64_t height() const { return bottom - top; }
};

Rect64 intersect64(const Rect64& a, const Rect& b) {
  return Rect64{std::max<std::int64_t>(a.left, b.left), std::max<std::int64_t>(a.top, b.top),
                std::min<std::int64_t>(a.right, b.right),
                std::min<std::int64_t>(a.bottom, b.bottom)};
}

// The bytes spanned by `rows` rows of `width` pixels from `first`, as an address interval.
struct AddressRange {
  std::uintptr_t begin = 0, end = 0;
};
AddressRange rows_range(const Pixel* first, std::ptrdiff_t stride, std::int64_t rows,
                        std::int64_t width) {
  const auto a = reinterpret_cast<std::uintptr_t>(first);
  const auto b = reinterpret_cast<std::uintptr_t>(first + (rows - 1) * stride);
  return AddressRange{std::min(a, b), std::max(a, b) + static_cast<std::uintptr_t>(width) * 4};
}
bool overlap(AddressRange a, AddressRange b) {
  return a.begin < b.end && b.begin < a.end;
}

// Copies width x height source pixels into one packed buffer; false when memory is short.
bool copy_rows(const Pixel* src, std::ptrdiff_t stride, std::int64_t width, std::int64_t height,
               std::vector<Pixel>& out) {
  try {
    out.resize(static_cast<std::size_t>(width * height));
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::int64_t y = 0; y < height; ++y) {
    std::memcpy(out.data() + y * width, src + y * stride,
                static_cast<std::size_t>(width) * sizeof(Pixel));
  }
  return true;
}

}  // namespace

void bit_blt(DeviceContext& dst, Point dst_logical, const PixelView& src, BlitOp op) {
  if (dst.surface == nullptr || src.pixels == nullptr || src.width <= 0 || src.height <= 0) return;
  const Point64 at = dst.to_device(dst_logical);
  const Rect64 visible =
      intersect64(Rect64{at.x, at.y, at.x + src.width, at.y + src.height}, dst.drawable());
  if (visible.empty()) return;

  const std::int64_t width = visible.width();
  const std::int64_t height = visible.height();
  const Pixel* from = src.pixels + (visible.top - at.y) * src.stride + (visible.left - at.x);
  std::ptrdiff_t from_stride = src.stride;
  Surface& surface = *dst.surface;
  const std::ptrdiff_t to_stride = surface.width();
  Pixel* to = surface.row(static_cast<int>(visible.top)) + visible.left;

  // A source inside the destination's own pixels is copied aside first, so the transfer acts
  // as if it read the whole source before writing anything.
  std::vector<Pixel> aside;
  if (overlap(rows_range(from, from_stride, height, width),
              rows_range(to, to_stride, height, width))) {
    if (!copy_rows(from, from_stride, width, height, aside)) return;
    from = aside.data();
    from_stride = static_cast<std::ptrdiff_t>(width);
  }

  // Whole rows on both sides form one run.
  if (width == to_stride && from_stride == to_stride) {
    combine_pixels(to, from, static_cast<std::size_t>(width * height), op);
    return;
  }
  combine_rows(to, to_stride, from, from_stride, static_cast<std::size_t>(width),
               static_cast<std::size_t>(height), op);
}

void read_pixels(const DeviceContext& src, Point src_logical, int width, int height, Pixel* out,
                 std::ptrdiff_t out_stride) {
  if (src.surface == nullptr || out == nullptr || width <= 0 || height <= 0) return;
  const Point64 at = src.to_device(src_logical);
  const Rect64 visible =
      intersect64(Rect64{at.x, at.y, at.x + width, at.y + height}, src.surface->bounds());
  if (visible.empty()) return;
  const auto bytes = static_cast<std::size_t>(visible.width()) * sizeof(Pixel);
  for (std::int64_t y = visible.top; y < visible.bottom; ++y) {
    // memmove: the caller's memory may be the surface itself.
    std::memmove(out + (y - at.y) * out_stride + (visible.left - at.x),
                 src.surface->row(static_cast<int>(y)) + visible.left, bytes);
  }
}

void stretch_blt(DeviceContext& dst, const Rect& dst_logical, const PixelView& src, BlitOp op) {
  if (dst.surface == nullptr || src.pixels == nullptr || src.width <= 0 || src.height <= 0) return;
  // A rectangle given right-to-left or bottom-to-top mirrors the image along that axis.
  const StretchTarget target{
      std::min(dst_logical.left, dst_logical.right),
      std::min(dst_logical.top, dst_logical.bottom),
      dst_logical.width() < 0 ? -dst_logical.width() : dst_logical.width(),
      dst_logical.height() < 0 ? -dst_logical.height() : dst_logical.height(),
      dst_logical.right < dst_logical.left,
      dst_logical.bottom < dst_logical.top};
  RowStretch stretch(dst, target, src.width, src.height, op);
  if (!stretch.active()) return;

  // A source inside the destination's own pixels is copied aside first, so the transfer acts
  // as if it read the whole source before writing anything.
  const Pixel* from = src.pixels;
  std::ptrdiff_t from_stride = src.stride;
  std::vector<Pixel> aside;
  const Surface& surface = *dst.surface;
  if (overlap(rows_range(from, from_stride, src.height, src.width),
              rows_range(surface.data(), surface.width(), surface.height(), surface.width()))) {
    if (!copy_rows(from, from_stride, src.width, src.height, aside)) return;
    from = aside.data();
    from_stride = src.width;
  }
  for (int y = stretch.first_row(); y <= stretch.last_row(); ++y)
    if (stretch.wants(y)) stretch.put(y, from + y * from_stride);
}

}  // namespace rastelle::raster
