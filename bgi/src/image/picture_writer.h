// Writes a picture (what a window shows) to a file: 24-bit BMP, or PNG when the name ends in
// ".png" in any case. Like SaveDIB, the picture is written whole into a temporary file beside
// the target and renamed over it only when complete, so a failure (a full disk, a size limit)
// leaves an earlier file exactly as it was and nothing else behind.
#pragma once

#include <string>

#include "platform/raster/surface.h"

namespace rastelle::image {

// False with a reason in `error` when the file could not be written completely.
bool write_picture_file(const std::string& path, const raster::Surface& picture,
                        std::string& error);

}  // namespace rastelle::image
