// Until the record player exists, no metafile is playable: readimagefile then leaves the page
// as it was, as it does for every file it cannot decode.
#include "image/metafile/metafile.h"

namespace rastelle::image {

class Metafile {};

bool looks_like_metafile(std::span<const std::uint8_t>) { return false; }

std::unique_ptr<const Metafile> read_metafile(std::span<const std::uint8_t>) { return nullptr; }

void play_metafile(const Metafile&, raster::DeviceContext&, raster::Rect) {}

}  // namespace rastelle::image
