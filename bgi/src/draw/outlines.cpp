// Lines, outlines and arcs: drawn with the page's pen, nothing filled.
#include <graphics.h>

#include "draw/arc_geometry.h"
#include "draw/point_list.h"
#include "platform/raster/draw.h"
#include "runtime/drawing_frame.h"

using namespace rastelle;
using raster::Point;

void line(int x1, int y1, int x2, int y2) {
  WindowData& window = current_window();
  const Point from{x1, y1}, to{x2, y2};
  raster::Rect touched = bounding_rect({from, to});
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    Point saved;
    raster::move_to(frame.page(), from, &saved);
    raster::line_to(frame.page(), to);
    raster::move_to(frame.page(), saved);
    touched = widen_for_pen(touched, frame.page().pen.width);
    frame.refresh(touched);
  }
}

void lineto(int x, int y) {
  WindowData& window = current_window();
  const Point to{x, y};
  raster::Rect touched;
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    touched = bounding_rect({frame.page().position, to});
    raster::line_to(frame.page(), to);
    touched = widen_for_pen(touched, frame.page().pen.width);
    frame.refresh(touched);
  }
}

void linerel(int dx, int dy) {
  WindowData& window = current_window();
  raster::Rect touched;
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    const Point from = frame.page().position;
    const Point to{add_clamped(from.x, dx), add_clamped(from.y, dy)};
    touched = bounding_rect({from, to});
    raster::line_to(frame.page(), to);
    touched = widen_for_pen(touched, frame.page().pen.width);
    frame.refresh(touched);
  }
}

void rectangle(int left, int top, int right, int bottom) {
  WindowData& window = current_window();
  const Point corners[5] = {
      {left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  // Corners may come in any order; the repainted area covers the outline either way.
  raster::Rect touched = bounding_rect(corners, 4);
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    raster::polyline(frame.page(), corners, 5);
    touched = widen_for_pen(touched, frame.page().pen.width);
    frame.refresh(touched);
  }
}

void drawpoly(int n, const int* points) {
  const std::vector<Point> path = copy_point_pairs(n, points);
  if (path.empty()) return;
  WindowData& window = current_window();
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    raster::polyline(frame.page(), path.data(), path.size());
  }
  refresh_whole_window(window);
}

void circle(int x, int y, int radius) {
  WindowData& window = current_window();
  const std::int32_t r = radius_magnitude(radius);
  const Point centre{x, y};
  const Point east{add_clamped(x, r), y};  // start and end on one ray: the whole circle
  raster::Rect touched = ellipse_refresh_rect(x, y, radius, radius);
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    raster::arc(frame.page(), centre, r, r, east, east);
    touched = widen_for_pen(touched, frame.page().pen.width);
    frame.refresh(touched);
  }
}

void arc(int x, int y, int start_angle, int end_angle, int radius) {
  const Point start = point_at_angle(x, y, radius, radius, start_angle);
  const Point end = point_at_angle(x, y, radius, radius, end_angle);
  const std::int32_t r = radius_magnitude(radius);
  raster::Rect touched = ellipse_refresh_rect(x, y, radius, radius);
  WindowData& window = current_window();
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    raster::arc(frame.page(), Point{x, y}, r, r, start, end);
    touched = widen_for_pen(touched, frame.page().pen.width);
    frame.refresh(touched);
  }
  window.arc_coords = ArcCoords{x, y, start.x, start.y, end.x, end.y};
}

void ellipse(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius) {
  WindowData& window = current_window();
  const Point start = point_at_angle(x, y, x_radius, y_radius, start_angle);
  const Point end = point_at_angle(x, y, x_radius, y_radius, end_angle);
  raster::Rect touched = ellipse_refresh_rect(x, y, x_radius, y_radius);
  {
    DrawingFrame frame(window);
    if (!frame.locked()) return;
    raster::arc(frame.page(), Point{x, y}, radius_magnitude(x_radius), radius_magnitude(y_radius),
                start, end);
    touched = widen_for_pen(touched, frame.page().pen.width);
    frame.refresh(touched);
  }
}

void getarccoords(arccoordstype* coords) {
  const WindowData& window = current_window();
  if (coords == nullptr) return;
  const ArcCoords& a = window.arc_coords;
  *coords = arccoordstype{a.centre_x, a.centre_y, a.start_x, a.start_y, a.end_x, a.end_y};
}
