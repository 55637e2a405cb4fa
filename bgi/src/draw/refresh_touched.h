// The last step of a drawing call: the rectangle it touched goes to the refresh rule.
#pragma once

#include "platform/raster/geometry.h"
#include "runtime/drawing_frame.h"

namespace rastelle {

// Hands `touched` (viewport coordinates, right and bottom excluded) to RefreshWindow, unless the
// rule would mark nothing anyway: automatic refresh off, or a hidden active page. Skipping then
// spares the conversion's taking of the drawing lock, which matters to programs that draw on a
// hidden page and flip.
inline void refresh_touched(WindowData& window, raster::Rect touched) {
  if (!window.auto_refresh.load(std::memory_order_relaxed)) return;
  if (window.visual_page.load(std::memory_order_relaxed) !=
      window.active_page.load(std::memory_order_relaxed))
    return;
  RefreshWindow(&touched);
}

}  // namespace rastelle
