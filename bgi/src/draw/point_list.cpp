/*
 * Pairs up the caller's flat int array: {10, 20, 30, 40} with n = 2 becomes the points (10, 20)
 * and (30, 40).
 */
#include "draw/point_list.h"

#include <new>

namespace rastelle {

std::vector<raster::Point> copy_point_pairs(int n, const int* points) {
  std::vector<raster::Point> out;
  if (n < 1 || points == nullptr) return out;
  try {
    out.resize(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return {};
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = raster::Point{points[2 * i], points[2 * i + 1]};
  }
  return out;
}

}  // namespace rastelle
