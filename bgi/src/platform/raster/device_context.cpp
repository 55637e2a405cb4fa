/*
 * Intersects surface bounds with the clip when has_clip is set; a null surface yields Rect{}.
 */
#include "platform/raster/device_context.h"

namespace rastelle::raster {

Rect DeviceContext::drawable() const {
  if (surface == nullptr) return Rect{};
  const Rect bounds = surface->bounds();
  return has_clip ? intersect(bounds, clip) : bounds;
}

}  // namespace rastelle::raster
