// The switch between the fast paths and the general path of the raster layer. Fast paths are
// extra cases over a correct general path (width-1 solid pens, solid brushes, copy mode); tests
// run both and compare. RASTELLE_RASTER_GENERIC=1 in the environment starts with them off.
#pragma once

namespace rastelle::raster {

bool fast_paths_enabled();
void set_fast_paths_enabled(bool enabled);

}  // namespace rastelle::raster
