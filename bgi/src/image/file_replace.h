// Writing a whole file so that a failure never leaves a damaged one behind.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

namespace rastelle::image {

// Writes the pieces, one after another, as the file at path: into a new temporary file in the
// same folder, flushed to the disk and closed, then renamed over path. A symbolic link at path
// is followed (through any chain of links), so the file it names is replaced, or made when it
// does not exist yet; the link stays. Returns false with errno set, leaving any existing file as
// it was and no temporary file behind, when path is empty, names something other than a regular
// file, names a file without write permission, leads into a loop of links, or when any step
// fails. A replaced file keeps its permission bits and, where the caller may set them, its owner
// and group.
bool replace_file(const char* path, std::initializer_list<std::span<const std::uint8_t>> pieces);

}  // namespace rastelle::image
