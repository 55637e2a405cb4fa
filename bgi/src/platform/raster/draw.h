// The drawing operations of a device context. Coordinates are logical: the context's origin is
// added and its clip rectangle applied. Coordinates anywhere in the 32-bit range are accepted;
// work is bounded by the pixels that can land on the surface, not by the size of the figure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/raster/device_context.h"

namespace rastelle::raster {

// ---- Current position --------------------------------------------------------------------

// Sets the current position; with previous, returns the old one there.
void move_to(DeviceContext& dc, Point to, Point* previous = nullptr);

// ---- Pen strokes (raster operation of the context applies) -------------------------------

// Strokes from the current position to `to` and makes `to` the current position.
void line_to(DeviceContext& dc, Point to);
// Strokes the connected segments through the points; the dash pattern runs on across the
// corners; corners are painted once. The current position is neither used nor changed.
void polyline(DeviceContext& dc, const Point* points, std::size_t count);
// Strokes the part of the ellipse about centre with radii rx, ry that runs counter-clockwise on
// the screen from the ray through start to the ray through end (rays from the centre); equal
// rays give the whole ellipse. The ellipse spans centre.x - rx .. centre.x + rx inclusive.
void arc(DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry, Point start, Point end);

// ---- Filled shapes: inside with the brush, outline with the pen, each pixel once ---------

// Outline through the four corners (both corners inclusive, in any order), inside filled.
void rectangle(DeviceContext& dc, Point corner_a, Point corner_b);
void ellipse(DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry);
// The arc as above plus the two radii from the centre to its ends, inside filled.
void pie(DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry, Point start, Point end);
// Closed from the last point to the first; the inside by the alternate (even-odd) rule.
void polygon(DeviceContext& dc, const Point* points, std::size_t count);

// ---- Pixels and plain fills (always copy, whatever the raster operation) -----------------

// Paints left <= x < right, top <= y < bottom with the brush.
void fill_rect(DeviceContext& dc, const Rect& logical, const Brush& brush);
// Nothing outside the surface or the clip rectangle.
void set_pixel(DeviceContext& dc, Point logical, Pixel color);
// The pixel without its unused byte (0x00RRGGBB), or kInvalidColor outside the surface or clip.
std::uint32_t get_pixel(const DeviceContext& dc, Point logical);
// Paints with the context's brush every pixel of the surface and clip reachable from the seed
// through its four neighbours without crossing a pixel whose colour is exactly `border`.
// Colours are compared without the unused byte, on both sides, as get_pixel answers them. The
// brush is copied: the context's raster operation does not apply. Paints nothing and returns
// false when the seed has the border colour or lies outside the surface or the clip (or when
// memory for the visited mask, one bit per drawable pixel, is short); true otherwise.
bool flood_fill(DeviceContext& dc, Point seed, Pixel border);

}  // namespace rastelle::raster
