// Plays a checked program into a page: the drawing state the records change (objects selected,
// colours, modes, mapping, clip, current position, path), saved and restored as a whole, and
// one handler per command.
#pragma once

#include <optional>
#include <vector>

#include "image/metafile/mapping.h"
#include "image/metafile/program.h"
#include "image/metafile/shapes.h"
#include "platform/raster/device_context.h"

namespace rastelle::image::metafile {

struct DrawState {
  MappingState mapping;
  const PenSpec* pen = nullptr;      // null: the default black pen
  const BrushSpec* brush = nullptr;  // null: the default white brush
  const FontSpec* font = nullptr;    // null: the default font
  const PaletteSpec* palette = nullptr;
  std::uint32_t text_color = 0x000000;
  std::uint32_t background_color = 0xFFFFFF;
  bool opaque_background = true;
  std::uint32_t rop2 = 13;  // copy the pen
  FillRule fill_rule = FillRule::kAlternate;
  std::uint32_t text_align = 0;
  bool clockwise_arcs = false;
  Point position{};                  // logical
  std::optional<raster::Rect> clip;  // device pixels, within the base clip
};

class Player {
 public:
  // The target: width x height pixels from (left, top), page logical coordinates.
  struct Target {
    std::int64_t left, top, width, height;
  };
  Player(const Program& program, raster::DeviceContext& page, Target target);
  void play();

  // Command handlers (one per command type; the dispatch picks them by overload).
  void run(const cmd::CreateObject& c);
  void run(const cmd::SelectObject& c);
  void run(const cmd::SelectStock& c);
  void run(const cmd::DeleteObject& c);
  void run(const cmd::SelectPalette& c);
  void run(const cmd::SelectClipRegion& c);
  void run(const cmd::SaveState&);
  void run(const cmd::RestoreState& c);
  void run(const cmd::SetMapMode& c) { state_.mapping.apply(c); }
  void run(const cmd::SetOrigin& c) { state_.mapping.apply(c); }
  void run(const cmd::SetExtent& c) { state_.mapping.apply(c); }
  void run(const cmd::ScaleExtent& c) { state_.mapping.apply(c); }
  void run(const cmd::Transform& c) { state_.mapping.apply(c); }
  void run(const cmd::SetColor& c);
  void run(const cmd::SetMode& c);
  void run(const cmd::MoveTo& c);
  void run(const cmd::LineTo& c);
  void run(const cmd::Poly& c);
  void run(const cmd::PolyPoly& c);
  void run(const cmd::Shape& c);
  void run(const cmd::RoundRect& c);
  void run(const cmd::ArcShape& c);
  void run(const cmd::SetPixel& c);
  void run(const cmd::FloodFill& c);
  void run(const cmd::ClipRect& c);
  void run(const cmd::DeviceClip& c);
  void run(const cmd::ResetClip&);
  void run(const cmd::Text& c);  // text_draw.cpp
  void run(const cmd::Blit& c);  // bitmap_draw.cpp
  void run(const cmd::Path& c);

 private:
  // The mapping from logical coordinates to the page, for the present state.
  Affine map() const { return state_.mapping.to_reference(program_).then(to_target_); }
  static Point round_point(Affine::Vec v) { return Point{to_pixel(v.x), to_pixel(v.y)}; }
  std::vector<Point> map_points(const Affine& m, PointRange range) const;
  // Device box of a recorded box (right, bottom excluded), normalised; empty when the box is.
  raster::Rect map_box(const Affine& m, const Box& box) const;
  // Sets the context's pen, brush and raster operation from the state; false when the raster
  // operation leaves the page as it is.
  bool prepare(Strokes& strokes);
  raster::Pixel colour(std::uint32_t reference) const;
  void apply_clip();

  // Figures: stroked and filled now, or collected while a path is open.
  void figure(std::vector<Point> points, bool closed, bool continues = false);
  void polyline_now(const std::vector<Point>& points);
  void fill_rings(const std::vector<Point>& points, const std::vector<std::int32_t>& sizes,
                  Strokes strokes);
  // Cubic Bezier curves through the control points (after `from`), flattened onto `out`.
  static void flatten_beziers(const Affine& m, Point from, const Point* control, std::size_t count,
                              std::vector<Point>& out);
  // The ellipse arc of a box from the ray through start to the ray through end, as page points
  // (whole = the closed ellipse).
  std::vector<Point> arc_points(const Affine& m, const Box& box, Point start, Point end,
                                bool whole) const;
  // Centre and radii of the raster layer's ellipse inside a device box (right, bottom
  // excluded).
  struct DeviceEllipse {
    Point centre;
    std::int32_t rx, ry;
  };
  static DeviceEllipse ellipse_in(const raster::Rect& box);
  // Stroke or fill parameters of the present font, for text.
  void draw_text_run(const cmd::Text& c);

  const Program& program_;
  raster::DeviceContext dc_;
  raster::Rect base_clip_{};  // device pixels: the target within the page's drawable area
  Affine to_target_;

  DrawState state_;
  std::vector<DrawState> saved_;
  std::vector<const ObjectSpec*> objects_;

  struct PathFigure {
    std::vector<Point> points;
    bool closed = false;
  };
  bool in_path_ = false;
  std::vector<PathFigure> path_;
  std::size_t path_points_ = 0;
};

}  // namespace rastelle::image::metafile
