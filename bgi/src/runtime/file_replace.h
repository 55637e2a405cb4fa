// Writing a whole file so that a failure never leaves a damaged one behind: every writer of the
// library (pictures, snapshots, recordings, BMP and PDF files) writes through this.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "runtime/temporary_files.h"

namespace rastelle {

// A file written into a new temporary file in the folder of the file it replaces, then flushed
// to the disk, closed and renamed over it. The temporary file is removed on every failure, when
// the replacement is dropped before commit, and when a signal ends the program meanwhile
// (temporary_files.h).
//
// A symbolic link at the path is followed (through any chain of links), so the file it names
// is replaced, or made when it does not exist yet; the link stays. A path that names something
// other than a regular file (a folder, a FIFO, a device), a file without write permission, or a
// loop of links is refused. A replaced file keeps its permission bits and, where the caller may
// set them, its owner and group; a new one gets 0666 less the umask.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { discard(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Checks the path and makes the temporary file; false with errno set, nothing made.
  bool open(const char* path);
  bool is_open() const { return temporary_.fd >= 0; }
  // The file that commit replaces: the path with its links followed.
  const std::string& target() const { return target_; }
  // Bytes written so far.
  std::uint64_t size() const { return size_; }

  // Appends bytes; false with errno set (the replacement then stays unwritable).
  bool write(std::span<const std::uint8_t> bytes);
  // Writes bytes over part of what was written, at offset (a header completed at the end).
  bool write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Asks the system to start writing what it has to the disk, without waiting.
  void start_flush();
  // Flushes, closes and renames the file over the target; false with errno set, the temporary
  // file removed and the target as it was.
  bool commit();
  // Removes the temporary file; the target stays as it was.
  void discard();

 private:
  TemporaryFile temporary_;
  bool failed_ = false;
  std::string target_;
  std::uint64_t size_ = 0;
};

// The file that a replacement of path writes: path with its symbolic links followed. Empty,
// with errno set, for an empty path, a loop of links or a link that cannot be read.
std::string replacement_target(const char* path);

// Writes the pieces, one after another, as the file at path, as a FileReplacement does. Returns
// false with errno set, leaving any existing file as it was and no temporary file behind.
bool replace_file(const char* path, std::initializer_list<std::span<const std::uint8_t>> pieces);

}  // namespace rastelle
