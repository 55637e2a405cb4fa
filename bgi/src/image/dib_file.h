// What a file handle of ReadDIBFile holds: a regular file, or a buffer in tests and fuzzing.
#pragma once

#include <dibutil.h>

#include <cstdint>
#include <optional>
#include <span>

struct RastelleDIBFile {
  int fd = -1;                           // an open file, or -1 for the buffer below
  std::span<const std::uint8_t> memory;  // bytes of a buffer file
  std::uint64_t position = 0;            // offset of the next read
};

namespace rastelle::image {

// A file handle over a buffer that must outlive it; close it with CloseDIBFile.
HDIBFILE open_memory_file(std::span<const std::uint8_t> bytes);

// The file's size now, or null when it cannot be told.
std::optional<std::uint64_t> file_size(HDIBFILE file);
// Reads exactly size bytes at the position and advances it; false on a short read or an error.
bool read_exact(HDIBFILE file, std::uint8_t* out, std::uint64_t size);
inline void seek_to(HDIBFILE file, std::uint64_t offset) {
  file->position = offset;
}

}  // namespace rastelle::image
