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
//
// Every pixel of a figure is written once, so XOR drawing shows the whole figure and drawing it
// twice restores the page. One-pixel lines are Bresenham's pixels with both end points, the same
// whichever way they are drawn; wider pens cover the pixels whose centres lie within half the
// width of the path, with square caps and bevelled corners (pen.h). A figure has the same pixels
// wherever it lies and however it is clipped.

// Strokes from the current position to `to` and makes `to` the current position.
void line_to(DeviceContext& dc, Point to);
// Strokes the connected segments through the points; the dash pattern runs on across the
// corners; corners are painted once. The current position is neither used nor changed.
void polyline(DeviceContext& dc, const Point* points, std::size_t count);
// Strokes the part of the ellipse about centre with radii |rx|, |ry| that runs counter-clockwise
// on the screen from the ray through start to the ray through end (rays from the centre, both
// included); equal rays give the whole ellipse, its dash pattern starting at the start ray. The
// ellipse holds the pixels (dx, dy) with (dx / (rx + 1/2))^2 + (dy / (ry + 1/2))^2 <= 1, so it
// spans centre.x - rx .. centre.x + rx and a circle is symmetric and 2r + 1 pixels across; its
// one-pixel outline is the ellipse's pixels that touch a pixel outside it, a closed line without
// diagonal-only steps, so no fill, not even one through diagonal neighbours, leaks out of it.
void arc(DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry, Point start, Point end);

// ---- Filled shapes: inside with the brush, outline with the pen, each pixel once ---------
//
// The inside is the shape's pixels not covered by the outline as drawn (the gaps of a dashed
// outline show the brush); both honour the raster operation.

// Outline through the four corners (both corners inclusive, in any order), inside filled.
void rectangle(DeviceContext& dc, Point corner_a, Point corner_b);
// The whole ellipse of arc() with its inside.
void ellipse(DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry);
// The arc as above plus the two radii from the centre to its ends, inside filled (the inside
// keeps to the inner side of the radii as drawn).
void pie(DeviceContext& dc, Point centre, std::int32_t rx, std::int32_t ry, Point start, Point end);
// Closed from the last point to the first; the inside by the alternate (even-odd) rule: a pixel
// is inside when a ray from its centre crosses the outline an odd number of times.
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
