// Lines, outlines and arcs: drawn with the page's pen, nothing filled.
#include <graphics.h>

#include "draw/arc_geometry.h"
#include "draw/point_list.h"
#include "platform/raster/draw.h"
#include "runtime/drawing_call.h"

using namespace rastelle;
using raster::DeviceContext;
using raster::Point;

// Draws through the page's current position but leaves it unchanged for the caller: the first
// move_to puts the old position in `saved`, and the last one restores it. lineto and linerel do no
// such restoring.
void line(int x1, int y1, int x2, int y2) {
  const Point from{x1, y1}, to{x2, y2};
  draw_on_active_page([from, to](DeviceContext& page, WindowData&) {
    Point saved;
    raster::move_to(page, from, &saved);
    raster::line_to(page, to);
    raster::move_to(page, saved);
    return touched_by_pen(bounding_rect({from, to}));
  });
}

void lineto(int x, int y) {
  const Point to{x, y};
  draw_on_active_page([to](DeviceContext& page, WindowData&) {
    // Read before line_to moves the position, because the repainted area needs both ends of the
    // segment.
    const Point from = page.position;
    raster::line_to(page, to);
    return touched_by_pen(bounding_rect({from, to}));
  });
}

void linerel(int dx, int dy) {
  draw_on_active_page([dx, dy](DeviceContext& page, WindowData&) {
    const Point from = page.position;
    // Clamped sums keep the end point in range: from x = 2147483647, a dx of 1 stays at 2147483647
    // instead of overflowing.
    const Point to{add_clamped(from.x, dx), add_clamped(from.y, dy)};
    raster::line_to(page, to);
    return touched_by_pen(bounding_rect({from, to}));
  });
}

void rectangle(int left, int top, int right, int bottom) {
  // The fifth point repeats the first so that the polyline closes; the bounding box needs only the
  // first four.
  const Point corners[5] = {
      {left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
  draw_on_active_page([&corners](DeviceContext& page, WindowData&) {
    raster::polyline(page, corners, 5);
    // Corners may come in any order; the repainted area covers the outline either way.
    return touched_by_pen(bounding_rect(corners, 4));
  });
}

void drawpoly(int n, const int* points) {
  const std::vector<Point> path = copy_point_pairs(n, points);
  // An empty copy returns before draw_whole_page, so it causes no refresh, unlike a single point.
  if (path.empty()) return;
  // A single point is no segment: nothing is drawn, but the window is still refreshed.
  draw_whole_page([&path](DeviceContext& page, WindowData&) {
    if (path.size() > 1) raster::polyline(page, path.data(), path.size());
  });
}

void circle(int x, int y, int radius) {
  const std::int32_t r = radius_magnitude(radius);
  const Point centre{x, y};
  const Point east{add_clamped(x, r), y};  // start and end on one ray: the whole circle
  draw_on_active_page([=](DeviceContext& page, WindowData&) {
    raster::arc(page, centre, r, r, east, east);
    return touched_by_pen(ellipse_refresh_rect(x, y, radius, radius));
  });
}

void arc(int x, int y, int start_angle, int end_angle, int radius) {
  // The end points take the radius with its sign, while raster::arc gets the magnitude. About
  // (100, 100) at 90 degrees, radius 50 gives (100, 50) and radius -50 gives (100, 150), so a
  // negative radius puts both ends on the opposite side.
  const Point start = point_at_angle(x, y, radius, radius, start_angle);
  const Point end = point_at_angle(x, y, radius, radius, end_angle);
  const std::int32_t r = radius_magnitude(radius);
  draw_on_active_page([=](DeviceContext& page, WindowData& window) {
    raster::arc(page, Point{x, y}, r, r, start, end);
    // Kept per window for getarccoords; circle and ellipse leave the stored values as they were.
    window.arc_coords = ArcCoords{x, y, start.x, start.y, end.x, end.y};
    return touched_by_pen(ellipse_refresh_rect(x, y, radius, radius));
  });
}

void ellipse(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius) {
  const Point start = point_at_angle(x, y, x_radius, y_radius, start_angle);
  const Point end = point_at_angle(x, y, x_radius, y_radius, end_angle);
  draw_on_active_page([=](DeviceContext& page, WindowData&) {
    raster::arc(page, Point{x, y}, radius_magnitude(x_radius), radius_magnitude(y_radius), start,
                end);
    return touched_by_pen(ellipse_refresh_rect(x, y, x_radius, y_radius));
  });
}

void getarccoords(arccoordstype* coords) {
  // Fetched before the null check, so current_window runs even when `coords` is null.
  const WindowData& window = current_window();
  if (coords == nullptr) return;
  const ArcCoords& a = window.arc_coords;
  *coords = arccoordstype{a.centre_x, a.centre_y, a.start_x, a.start_y, a.end_x, a.end_y};
}
