// Filled shapes: the inside with the active page's brush, most with an outline in its pen.
#include <graphics.h>

#include <cmath>

#include "draw/arc_geometry.h"
#include "draw/colour_model.h"
#include "draw/point_list.h"
#include "platform/raster/draw.h"
#include "runtime/drawing_call.h"

using namespace rastelle;
using raster::DeviceContext;
using raster::Point;

namespace {

// While it lives, the page's text colour is the fill colour, which pattern brushes paint their
// pixels in; afterwards it is the drawing colour again.
class FillColour {
 public:
  FillColour(raster::DeviceContext& page, const WindowData& window) : page_(page), window_(window) {
    page_.text_color = colour_to_pixel(window_.fill_color);
  }
  // The colour is taken from the window's current setting, not from a copy of what the page held
  // before.
  ~FillColour() { page_.text_color = colour_to_pixel(window_.fg_color); }
  // A copy's destructor would put the drawing colour back while the first object is still in use.
  FillColour(const FillColour&) = delete;
  FillColour& operator=(const FillColour&) = delete;

 private:
  // Both are references, so the object must not outlive the page and window; the shapes create it
  // inside their drawing callback.
  raster::DeviceContext& page_;
  const WindowData& window_;
};

// The depth offset of bar3d's top and side faces: trunc(depth * tan 30 degrees).
std::int64_t bar3d_offset(int depth) {
  // Truncation works towards zero for either sign: depth 20 gives 11 and depth -20 gives -11. The
  // 64-bit result can be negated without overflow.
  return static_cast<std::int64_t>(std::trunc(depth * 0.5773502691896257));
}

}  // namespace

void bar(int left, int top, int right, int bottom) {
  draw_on_active_page([=](DeviceContext& page, WindowData& window) {
    FillColour fill(page, window);
    raster::fill_rect(page, raster::Rect{left, top, right, bottom}, page.brush);
    // The brush alone paints a bar, so the area goes through touched_area and not through
    // touched_by_pen as for the outlined shapes.
    return touched_area(raster::Rect{left, top, add_clamped(right, 1), add_clamped(bottom, 1)});
  });
}

void bar3d(int left, int top, int right, int bottom, int depth, int top_flag) {
  const std::int64_t off = bar3d_offset(depth);
  const Point front_top_right{right, top};
  // For bar3d(10, 50, 30, 90, 20, 1) the offset is 11, so this corner is (50, 79), the back top
  // right (50, 39) and the back top left (30, 39).
  const Point back_bottom_right{add_clamped(right, depth), add_clamped(bottom, -off)};
  const Point back_top_right{add_clamped(right, depth), add_clamped(top, -off)};
  const Point back_top_left{add_clamped(left, depth), add_clamped(top, -off)};
  // The path stays open because its missing edge is the right side of the front face, which the
  // rectangle draws.
  const Point side[4] = {{right, bottom}, back_bottom_right, back_top_right, front_top_right};
  // Two edges are enough: the front face supplies the lower one and the side face the right one.
  const Point top_face[3] = {back_top_right, back_top_left, {left, top}};
  draw_on_active_page([&](DeviceContext& page, WindowData& window) {
    {
      // The inner block ends the fill colour before the two open faces are drawn, since they are
      // only lines.
      FillColour fill(page, window);
      raster::rectangle(page, Point{left, top}, Point{right, bottom});
    }
    if (depth != 0) raster::polyline(page, side, 4);
    // The flag alone decides this, so a bar of depth 0 still gets the line, on top of its front
    // edge.
    if (top_flag != 0) raster::polyline(page, top_face, 3);
    // The front face and both faces behind it, whatever the order of the corners or the sign
    // of the depth.
    return touched_by_pen(bounding_rect({Point{left, top}, Point{right, bottom}, back_top_right,
                                         back_top_left, back_bottom_right}));
  });
}

void fillellipse(int x, int y, int x_radius, int y_radius) {
  draw_on_active_page([=](DeviceContext& page, WindowData& window) {
    FillColour fill(page, window);
    raster::ellipse(page, Point{x, y}, radius_magnitude(x_radius), radius_magnitude(y_radius));
    // The signed radii can be passed as they are, because the helper takes their magnitude itself.
    return touched_by_pen(ellipse_refresh_rect(x, y, x_radius, y_radius));
  });
}

void fillpoly(int n, const int* points) {
  const std::vector<Point> outline = copy_point_pairs(n, points);
  if (outline.empty()) return;
  // Capturing the outline by reference relies on the callback running before this function
  // returns. The callback reports no area, unlike those of draw_on_active_page.
  draw_whole_page([&outline](DeviceContext& page, WindowData& window) {
    FillColour fill(page, window);
    raster::polygon(page, outline.data(), outline.size());
  });
}

namespace {

// sector and pieslice; `call` is the public call, for the no-current-window exit.
void draw_sector(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius,
                 const char* call = __builtin_FUNCTION()) {
  const Point start = point_at_angle(x, y, x_radius, y_radius, start_angle);
  const Point end = point_at_angle(x, y, x_radius, y_radius, end_angle);
  draw_on_active_page(
      [=](DeviceContext& page, WindowData& window) {
        FillColour fill(page, window);
        raster::pie(page, Point{x, y}, radius_magnitude(x_radius), radius_magnitude(y_radius),
                    start, end);
        return touched_by_pen(ellipse_refresh_rect(x, y, x_radius, y_radius));
      },
      call);
}

}  // namespace

void sector(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius) {
  draw_sector(x, y, start_angle, end_angle, x_radius, y_radius);
}

void pieslice(int x, int y, int start_angle, int end_angle, int radius) {
  draw_sector(x, y, start_angle, end_angle, radius, radius);
}

void floodfill(int x, int y, int border) {
  // A border of 0 to 15 is looked up in the palette at this moment, and its pixel also carries the
  // entry's tag.
  const raster::Pixel border_pixel = colour_to_pixel(border);
  // How far the fill spreads is not known beforehand, so the whole-page form is used.
  draw_whole_page([=](DeviceContext& page, WindowData& window) {
    FillColour fill(page, window);
    raster::flood_fill(page, Point{x, y}, border_pixel);
  });
}
