// Writes a picture (what a window shows) to a file: BMP (24-bit) always, PNG through libpng.
// The format follows the file name's ending; anything but ".png" gives BMP.
#pragma once

#include <string>

#include "platform/raster/surface.h"

namespace rastelle::display {

// False with a reason in `error` when the file could not be written completely.
bool write_picture_file(const std::string& path, const raster::Surface& picture,
                        std::string& error);

}  // namespace rastelle::display
