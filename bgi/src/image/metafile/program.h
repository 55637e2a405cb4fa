// A metafile after reading: its records turned into a list of checked drawing commands that both
// formats share, with every count, index and size already validated against the file. Playing
// a program needs no further checks on the file's bytes.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/raster/geometry.h"
#include "platform/raster/surface.h"
#include "text/font_request.h"

namespace rastelle::image::metafile {

using raster::Point;

// Limits that keep a hostile file from costing more than its size justifies.
inline constexpr std::size_t kMaxRecords = 1u << 20;
inline constexpr std::uint32_t kMaxObjects = 1u << 16;                   // object table slots
inline constexpr std::uint32_t kMaxSaveDepth = 1024;                     // nested state saves
inline constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;  // all bitmaps together

// A rectangle as the file records it: logical coordinates, right and bottom excluded.
struct Box {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Points of a command: points[first .. first + count) of the program.
struct PointRange {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// ---- Objects ----------------------------------------------------------------------------

// Pen styles: the low four bits of the recorded style.
enum class PenStyle : std::uint8_t {
  kSolid,
  kDash,
  kDot,
  kDashDot,
  kDashDotDot,
  kNull,
  kInsideFrame
};

struct PenSpec {
  PenStyle style = PenStyle::kSolid;
  std::int32_t width = 0;   // logical units; 0 is one device pixel
  std::uint32_t color = 0;  // colour reference as recorded
};

struct BrushSpec {
  enum class Kind : std::uint8_t { kSolid, kNull, kHatch };
  Kind kind = Kind::kSolid;
  std::uint32_t color = 0;  // colour reference as recorded
  std::uint8_t hatch = 0;   // 0..5, for kHatch
};

struct FontSpec {
  text::FontRequest request;  // height and width in logical units, as recorded
};

struct PaletteSpec {
  std::vector<std::uint32_t> entries;  // 0x00BBGGRR
};

// The bounding box of a clip region (regions are played as their bounds).
struct RegionSpec {
  Box bounds;
};

// An object the player keeps a slot for but does not use (old-style pattern brushes).
struct OtherSpec {};

using ObjectSpec = std::variant<PenSpec, BrushSpec, FontSpec, PaletteSpec, RegionSpec, OtherSpec>;

// ---- Commands ---------------------------------------------------------------------------

namespace cmd {

struct CreateObject {
  std::uint32_t slot;
  ObjectSpec spec;
};
struct SelectObject {
  std::uint32_t slot;
};
// Stock objects of the platform, by their number (white brush 0 .. DC pen 19).
struct SelectStock {
  std::uint32_t id;
};
struct DeleteObject {
  std::uint32_t slot;
};
struct SelectPalette {
  std::uint32_t slot;
};
// Selects a region's bounds as the clip rectangle, in logical coordinates.
struct SelectClipRegion {
  std::uint32_t slot;
};

struct SaveState {};
// Negative: that many states back; positive: the state saved at that depth (1 = first).
struct RestoreState {
  std::int32_t which;
};

struct SetMapMode {
  std::int32_t mode;
};
enum class Space : std::uint8_t { kWindow, kViewport };
struct SetOrigin {
  Space space;
  bool relative;  // offset the origin instead of setting it
  std::int32_t x, y;
};
struct SetExtent {
  Space space;
  std::int32_t cx, cy;
};
struct ScaleExtent {
  Space space;
  std::int32_t x_num, x_den, y_num, y_den;
};
// The world transform of enhanced metafiles: x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
struct Transform {
  enum class Mode : std::uint8_t { kSet, kIdentity, kLeftMultiply, kRightMultiply };
  Mode mode;
  double m11, m12, m21, m22, dx, dy;
};

struct SetColor {
  enum class Which : std::uint8_t { kText, kBackground };
  Which which;
  std::uint32_t color;
};
struct SetMode {
  enum class Which : std::uint8_t { kBackground, kRop2, kPolyFill, kTextAlign, kArcDirection };
  Which which;
  std::uint32_t value;
};

struct MoveTo {
  Point to;
};
struct LineTo {
  Point to;
};
struct Poly {
  enum class Kind : std::uint8_t { kPolyline, kPolygon, kPolylineTo, kBezier, kBezierTo };
  Kind kind;
  PointRange points;
};
// Several polygons or polylines; counts[counts_first .. + rings) give their sizes in order.
struct PolyPoly {
  bool closed;  // polygons (filled) rather than polylines
  std::uint32_t counts_first;
  std::uint32_t rings;
  PointRange points;
};
struct Shape {
  enum class Kind : std::uint8_t { kRectangle, kEllipse };
  Kind kind;
  Box box;
};
struct RoundRect {
  Box box;
  std::int32_t corner_width, corner_height;
};
struct ArcShape {
  enum class Kind : std::uint8_t { kArc, kArcTo, kChord, kPie };
  Kind kind;
  Box box;
  Point start, end;
};
struct SetPixel {
  Point at;
  std::uint32_t color;
};
struct FloodFill {
  Point at;
  std::uint32_t border;
};
// Intersects the clip with the box, or takes the box out of it (exclude).
struct ClipRect {
  Box box;
  bool exclude = false;
};
// The clip set to the reference device's rectangle (enhanced metafiles' region records, given
// in device units), intersected with the present one or replacing it.
struct DeviceClip {
  bool intersect;
  Box box;
};
struct ResetClip {};

struct Text {
  Point at;
  std::string bytes;           // Windows-1252
  std::uint32_t options = 0;   // 2: opaque rectangle, 4: clipped to it
  Box rect;                    // with options 2 or 4
  std::uint32_t dx_first = 0;  // advances in counts[], one per byte, when has_dx
  bool has_dx = false;
  float x_scale = 1, y_scale = 1;  // enhanced metafiles' scale of a text in device units
};

// A block transfer: destination in logical units, source in the bitmap's pixels (rows counted
// from the top of the decoded picture). No bitmap: the operation paints with the brush alone.
struct Blit {
  Box dest;  // left, top, and right = left + width, bottom = top + height (may be mirrored)
  Box source;
  std::uint32_t rop;
  std::int32_t bitmap = -1;  // index into the program's bitmaps
};

struct Path {
  enum class Op : std::uint8_t { kBegin, kEnd, kClose, kAbort, kFill, kStroke, kStrokeAndFill };
  Op op;
};

}  // namespace cmd

using Command =
    std::variant<cmd::CreateObject, cmd::SelectObject, cmd::SelectStock, cmd::DeleteObject,
                 cmd::SelectPalette, cmd::SelectClipRegion, cmd::SaveState, cmd::RestoreState,
                 cmd::SetMapMode, cmd::SetOrigin, cmd::SetExtent, cmd::ScaleExtent, cmd::Transform,
                 cmd::SetColor, cmd::SetMode, cmd::MoveTo, cmd::LineTo, cmd::Poly, cmd::PolyPoly,
                 cmd::Shape, cmd::RoundRect, cmd::ArcShape, cmd::SetPixel, cmd::FloodFill,
                 cmd::ClipRect, cmd::DeviceClip, cmd::ResetClip, cmd::Text, cmd::Blit, cmd::Path>;

enum class Format : std::uint8_t { kWmf, kEmf };

struct Program {
  Format format = Format::kWmf;
  // The picture's frame in reference-device units, right and bottom excluded: what fills the
  // target rectangle.
  double frame_left = 0, frame_top = 0, frame_right = 0, frame_bottom = 0;
  // Reference-device pixels per millimetre, for the metric mapping modes.
  double pixels_per_mm_x = 96 / 25.4, pixels_per_mm_y = 96 / 25.4;
  // Windows metafiles start with the window and viewport on the frame (logical = reference).
  bool window_on_frame = false;
  std::uint32_t object_slots = 0;

  std::vector<Command> commands;
  std::vector<Point> points;
  std::vector<std::int32_t> counts;  // ring sizes and text advances
  std::vector<raster::Surface> bitmaps;
  bool draws = false;  // some command puts pixels on the page

  std::uint32_t add_points(std::size_t n) {
    const auto first = static_cast<std::uint32_t>(points.size());
    points.resize(points.size() + n);
    return first;
  }
};

}  // namespace rastelle::image::metafile
