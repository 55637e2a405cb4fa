// Filled shapes: the inside with the active page's brush, most with an outline in its pen.
#include <graphics.h>

#include <cmath>

#include "draw/arc_geometry.h"
#include "draw/colour_model.h"
#include "draw/point_list.h"
#include "platform/raster/draw.h"
#include "runtime/drawing_frame.h"

using namespace rastelle;
using raster::Point;

namespace {

// While it lives, the page's text colour is the fill colour, which pattern brushes paint their
// pixels in; afterwards it is the drawing colour again.
class FillColour {
 public:
  FillColour(raster::DeviceContext& page, const WindowData& window) : page_(page), window_(window) {
    page_.text_color = colour_to_pixel(window_.fill_color);
  }
  ~FillColour() { page_.text_color = colour_to_pixel(window_.fg_color); }
  FillColour(const FillColour&) = delete;
  FillColour& operator=(const FillColour&) = delete;

 private:
  raster::DeviceContext& page_;
  const WindowData& window_;
};

// The depth offset of bar3d's top and side faces: trunc(depth * tan 30 degrees).
std::int64_t bar3d_offset(int depth) {
  return static_cast<std::int64_t>(std::trunc(depth * 0.5773502691896257));
}

}  // namespace

void bar(int left, int top, int right, int bottom) {
  WindowData& window = current_window();
  raster::Rect touched{left, top, add_clamped(right, 1), add_clamped(bottom, 1)};
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    raster::DeviceContext& page = frame.page();
    FillColour fill(page, frame.window());
    raster::fill_rect(page, raster::Rect{left, top, right, bottom}, page.brush);
    frame.refresh(touched);
  }
}

void bar3d(int left, int top, int right, int bottom, int depth, int top_flag) {
  WindowData& window = current_window();
  const std::int64_t off = bar3d_offset(depth);
  const Point front_top_right{right, top};
  const Point back_bottom_right{add_clamped(right, depth), add_clamped(bottom, -off)};
  const Point back_top_right{add_clamped(right, depth), add_clamped(top, -off)};
  const Point back_top_left{add_clamped(left, depth), add_clamped(top, -off)};
  const Point side[4] = {{right, bottom}, back_bottom_right, back_top_right, front_top_right};
  const Point top_face[3] = {back_top_right, back_top_left, {left, top}};
  // The front face and both faces behind it, whatever the order of the corners or the sign of
  // the depth.
  raster::Rect touched = bounding_rect(
      {Point{left, top}, Point{right, bottom}, back_top_right, back_top_left, back_bottom_right});
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    raster::DeviceContext& page = frame.page();
    {
      FillColour fill(page, frame.window());
      raster::rectangle(page, Point{left, top}, Point{right, bottom});
    }
    if (depth != 0) raster::polyline(page, side, 4);
    if (top_flag != 0) raster::polyline(page, top_face, 3);
    touched = widen_for_pen(touched, frame.page().pen.width);
    frame.refresh(touched);
  }
}

void fillellipse(int x, int y, int x_radius, int y_radius) {
  WindowData& window = current_window();
  raster::Rect touched = ellipse_refresh_rect(x, y, x_radius, y_radius);
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    FillColour fill(frame.page(), frame.window());
    raster::ellipse(frame.page(), Point{x, y}, radius_magnitude(x_radius),
                    radius_magnitude(y_radius));
    touched = widen_for_pen(touched, frame.page().pen.width);
    frame.refresh(touched);
  }
}

void fillpoly(int n, const int* points) {
  const std::vector<Point> outline = copy_point_pairs(n, points);
  if (outline.empty()) return;
  WindowData& window = current_window();
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    FillColour fill(frame.page(), window);
    raster::polygon(frame.page(), outline.data(), outline.size());
  }
  refresh_whole_window(window);
}

void sector(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius) {
  WindowData& window = current_window();
  const Point start = point_at_angle(x, y, x_radius, y_radius, start_angle);
  const Point end = point_at_angle(x, y, x_radius, y_radius, end_angle);
  raster::Rect touched = ellipse_refresh_rect(x, y, x_radius, y_radius);
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    FillColour fill(frame.page(), frame.window());
    raster::pie(frame.page(), Point{x, y}, radius_magnitude(x_radius), radius_magnitude(y_radius),
                start, end);
    touched = widen_for_pen(touched, frame.page().pen.width);
    frame.refresh(touched);
  }
}

void pieslice(int x, int y, int start_angle, int end_angle, int radius) {
  sector(x, y, start_angle, end_angle, radius, radius);
}

void floodfill(int x, int y, int border) {
  WindowData& window = current_window();
  const raster::Pixel border_pixel = colour_to_pixel(border);
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    FillColour fill(frame.page(), window);
    raster::flood_fill(frame.page(), Point{x, y}, border_pixel);
  }
  refresh_whole_window(window);
}
