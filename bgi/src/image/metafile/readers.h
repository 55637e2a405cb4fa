// The two record readers and what they share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "image/metafile/program.h"

namespace rastelle::image::metafile {

// Windows metafiles, placeable or plain; null when the file is damaged, over a limit, or draws
// nothing.
std::optional<Program> read_wmf(std::span<const std::uint8_t> bytes);
// Enhanced metafiles; null as for read_wmf.
std::optional<Program> read_emf(std::span<const std::uint8_t> bytes);

// Bitmap records count their source rows from the bottom of a bottom-up DIB; decoded pictures
// are top-down. Turns the source rectangle's rows into rows from the top for the DIB in
// packed_dib.
void source_rows_from_top(Box& source, std::span<const std::uint8_t> packed_dib);

}  // namespace rastelle::image::metafile
