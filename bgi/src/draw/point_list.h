// The caller's point arrays (n pairs of ints) as raster points.
#pragma once

#include <vector>

#include "platform/raster/geometry.h"

namespace rastelle {

// Copies n (x, y) pairs. Empty when n < 1, points is null or memory is short; the drawing call
// then draws nothing.
std::vector<raster::Point> copy_point_pairs(int n, const int* points);

}  // namespace rastelle
