/*
 * Reads bytes for the DIB loader from either an open descriptor or a memory buffer, with a
 * negative fd selecting the buffer. Both kinds share the handle's position, which read_exact
 * advances; pread leaves the descriptor's own offset unused. Handles of both kinds end in
 * CloseDIBFile.
 */
#include "image/dib_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace rastelle::image {

HDIBFILE open_memory_file(std::span<const std::uint8_t> bytes) {
  HDIBFILE file = new (std::nothrow) RastelleDIBFile;
  if (file) file->memory = bytes;
  return file;
}

std::optional<std::uint64_t> file_size(HDIBFILE file) {
  if (file->fd < 0) return file->memory.size();
  struct stat st {};
  if (fstat(file->fd, &st) != 0 || st.st_size < 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

bool read_exact(HDIBFILE file, std::uint8_t* out, std::uint64_t size) {
  if (file->fd < 0) {
    const std::uint64_t total = file->memory.size();
    // Testing position first keeps the subtraction from wrapping: position 10 in an 8-byte buffer
    // fails here.
    if (file->position > total || total - file->position < size) return false;
    if (size != 0) std::memcpy(out, file->memory.data() + file->position, size);
    file->position += size;
    return true;
  }
  while (size > 0) {
    if (file->position > static_cast<std::uint64_t>(INT64_MAX)) return false;
    // Large reads go in pieces of at most 1 GiB, so 3 GiB takes at least three calls.
    const std::size_t chunk = size > (std::uint64_t{1} << 30) ? std::size_t{1} << 30 : size;
    const ssize_t got = pread(file->fd, out, chunk, static_cast<off_t>(file->position));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;  // an error, or the end of the file before size bytes
    out += got;
    size -= static_cast<std::uint64_t>(got);
    // Each piece moves the position, so a failed descriptor read may leave it advanced; a failed
    // buffer read leaves it unchanged.
    file->position += static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace rastelle::image

HDIBFILE OpenDIBFile(const char* file_name) {
  if (!file_name || !*file_name) return nullptr;
  // Non-blocking, so that naming a FIFO cannot hang the open; only regular files are read.
  int fd;
  do {
    fd = open(file_name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat st {};
  HDIBFILE file = nullptr;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) file = new (std::nothrow) RastelleDIBFile;
  // Still null for a failed fstat, a non-regular file or lack of memory.
  if (!file) {
    close(fd);
    return nullptr;
  }
  file->fd = fd;
  return file;
}

void CloseDIBFile(HDIBFILE file) {
  if (!file) return;
  if (file->fd >= 0) close(file->fd);
  delete file;
}
