// Pieces shared by arc, ellipse and pie: the stroke of an arc or whole ellipse, with either kind
// of pen, and the ellipse's area as spans.
#pragma once

#include <cstdint>

#include "platform/raster/coverage.h"
#include "platform/raster/dash.h"
#include "platform/raster/ellipse_path.h"
#include "platform/raster/ellipse_rows.h"
#include "platform/raster/geometry.h"
#include "platform/raster/pen.h"
#include "platform/raster/sector.h"

namespace rastelle::raster {

// The direction from the centre to a point of a ray (logical coordinates; the origin cancels).
inline Offset ray_offset(Point centre, Point through) {
  return Offset{std::int64_t{through.x} - centre.x, std::int64_t{through.y} - centre.y};
}

// Adds the stroke of the ellipse's arc within the sector (a whole sector: the whole ellipse,
// its dash pattern starting at the sector's start ray).
void add_arc_stroke(Coverage& stroke, const Pen& pen, const DashSequence& dash, Point64 centre,
                    const EllipseRows& rows, const Sector& sector);

// Adds the pixels of the ellipse that lie in the sector (and in `also`, when given).
void add_ellipse_area(Coverage& area, Point64 centre, const EllipseRows& rows, const Sector& sector,
                      const Sector* also = nullptr);

// The geometry of the ellipse for wide pens, centred on (0, 0) (paths about the ellipse take
// its centre as their origin), and the parameters of the sector's rays on it (t_end > t_start;
// a whole sector gives one full turn).
EllipseGeometry ellipse_geometry(const EllipseRows& rows);
void sector_parameters(const EllipseGeometry& e, const Sector& sector, double& t_start,
                       double& t_end);

}  // namespace rastelle::raster
