// Polylines stroked with a one-pixel pen. Dash lengths count pixels along each segment's major
// axis, and the pattern runs on from one segment into the next: a corner pixel is the last
// pixel of one segment and the first of the next, at the same position of the pattern.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/raster/dash.h"
#include "platform/raster/geometry.h"
#include "platform/raster/thin_line.h"

namespace rastelle::raster {

// Calls sink(y, x0, x1) (x1 exclusive) for the runs of pixels of segment a-b that lie on a dash
// and inside `area`; `phase` is the pattern position of a. Returns the position of b.
template <class Sink>
std::int64_t stroke_thin_segment(Point64 a, Point64 b, const DashSequence& dash, std::int64_t phase,
                                 const Rect& area, Sink&& sink) {
  const ThinLine line(a, b);
  const std::int64_t steps = line.steps();
  std::int64_t first = 0, last = steps;
  if (line.clip(area, first, last)) {
    if (dash.solid()) {
      line.for_each_row_run(first, last, sink);
    } else {
      // Positions along the drawing direction of the visible pixels.
      const std::int64_t t0 = line.reversed() ? phase + steps - last : phase + first;
      const std::int64_t t1 = line.reversed() ? phase + steps - first : phase + last;
      dash.for_each_on_run(t0, t1, [&](std::int64_t ta, std::int64_t tb) {
        if (line.reversed()) {
          line.for_each_row_run(phase + steps - tb, phase + steps - ta, sink);
        } else {
          line.for_each_row_run(ta - phase, tb - phase, sink);
        }
      });
    }
  }
  return phase + steps;
}

// Strokes p[0]-p[1]-...-p[n-1], and back to p[0] when closed, starting the pattern at p[0].
template <class Sink>
void stroke_thin_polyline(const Point64* points, std::size_t count, bool closed,
                          const DashSequence& dash, const Rect& area, Sink&& sink) {
  if (count == 0) return;
  std::int64_t phase = 0;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    phase = stroke_thin_segment(points[i], points[i + 1], dash, phase, area, sink);
    if (!dash.solid()) phase %= dash.period();  // keeps long polylines far from overflow
  }
  if (closed || count == 1)
    stroke_thin_segment(points[count - 1], points[0], dash, phase, area, sink);
}

}  // namespace rastelle::raster
