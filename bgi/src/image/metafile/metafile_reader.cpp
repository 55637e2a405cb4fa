// Recognising a metafile and reading it into a checked program.
#include "image/metafile/metafile.h"

#include <cstdlib>

#include <algorithm>
#include "image/metafile/program.h"
#include "image/metafile/readers.h"
#include "image/metafile/record_bytes.h"

namespace rastelle::image {

Metafile::Metafile(std::unique_ptr<const metafile::Program> program)
    : program_(std::move(program)) {}
Metafile::~Metafile() = default;

bool looks_like_metafile(std::span<const std::uint8_t> bytes) {
  const metafile::RecordBytes file(bytes);
  if (file.u32(0) == 0x9AC6CDD7u) return true;                       // placeable Windows metafile
  if (file.u32(0) == 1 && file.u32(40) == 0x464D4520u) return true;  // enhanced: " EMF"
  // A plain Windows metafile: memory or disk type, a 9-word header, version 1 or 3.
  const std::uint16_t type = file.u16(0), words = file.u16(2), version = file.u16(4);
  return file.has(0, 18) && (type == 1 || type == 2) && words == 9 &&
         (version == 0x0100 || version == 0x0300);
}

std::unique_ptr<const Metafile> read_metafile(std::span<const std::uint8_t> bytes) {
  if (!looks_like_metafile(bytes)) return nullptr;
  try {
    const metafile::RecordBytes file(bytes);
    std::optional<metafile::Program> program =
        file.u32(0) == 1 ? metafile::read_emf(bytes) : metafile::read_wmf(bytes);
    if (!program) return nullptr;
    return std::make_unique<const Metafile>(
        std::make_unique<const metafile::Program>(std::move(*program)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace rastelle::image

namespace rastelle::image::metafile {

void source_rows_from_top(Box& source, std::span<const std::uint8_t> packed_dib) {
  // The height: 16 bits unsigned in the 12-byte header, signed 32 bits in the longer ones (a
  // negative height marks a top-down bitmap, whose rows already count from the top).
  const RecordBytes dib(packed_dib);
  const std::int64_t height =
      dib.u32(0) == 12 ? std::int64_t{dib.u16(6)} : std::int64_t{dib.i32(8)};
  if (height <= 0) return;
  const std::int64_t top = height - source.bottom, bottom = height - source.top;
  source.top = static_cast<std::int32_t>(std::clamp<std::int64_t>(top, INT32_MIN, INT32_MAX));
  source.bottom = static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, INT32_MIN, INT32_MAX));
}

}  // namespace rastelle::image::metafile
