// From a record's logical coordinates to the page: the world transform (enhanced metafiles),
// the mapping mode with its window and viewport, then the picture's frame stretched onto the
// target rectangle.
#pragma once

#include <cstdint>

#include "image/metafile/program.h"
#include "platform/raster/geometry.h"

namespace rastelle::image::metafile {

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  struct Vec {
    double x, y;
  };
  Vec apply(double x, double y) const { return Vec{a * x + c * y + e, b * x + d * y + f}; }
  // This transform followed by `then`.
  Affine then(const Affine& then) const;
  // Keeps axes parallel: boxes stay boxes.
  bool axis_aligned() const { return b == 0 && c == 0; }
  // Turns clockwise figures counter-clockwise (a mirror in one axis).
  bool mirrors() const { return a * d - b * c < 0; }
};

// Mapping modes, by their recorded numbers.
enum MapMode : std::int32_t {
  kText = 1,
  kLoMetric = 2,
  kHiMetric = 3,
  kLoEnglish = 4,
  kHiEnglish = 5,
  kTwips = 6,
  kIsotropic = 7,
  kAnisotropic = 8,
};

struct MappingState {
  std::int32_t mode = kText;
  double window_x = 0, window_y = 0, window_cx = 1, window_cy = 1;
  double viewport_x = 0, viewport_y = 0, viewport_cx = 1, viewport_cy = 1;
  Affine world;

  // The starting state of a program: enhanced metafiles in text mode on the reference device;
  // Windows metafiles anisotropic, with window and viewport both on the frame.
  static MappingState initial(const Program& program);

  void apply(const cmd::SetMapMode& c);
  void apply(const cmd::SetOrigin& c);
  void apply(const cmd::SetExtent& c);
  void apply(const cmd::ScaleExtent& c);
  void apply(const cmd::Transform& c);

  // Logical coordinates to the reference device.
  Affine to_reference(const Program& program) const;
};

// The reference device to the page: the frame onto the target, width x height pixels from
// (left, top) in page logical coordinates.
Affine frame_to_target(const Program& program, double left, double top, double width,
                       double height);

// Rounds to the nearest whole pixel, clamped into the 32-bit range (NaN gives 0).
std::int32_t to_pixel(double v);

}  // namespace rastelle::image::metafile
