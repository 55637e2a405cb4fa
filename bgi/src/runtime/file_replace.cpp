#include "runtime/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace rastelle {
namespace {

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  const std::uint8_t* next = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(fd, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Symbolic links followed before giving up, as the system does (its ELOOP limit).
constexpr int kMostLinks = 40;

// The path to write: the file a symbolic link leads to (through any chain of links, whether
// the file exists yet or not), or path itself. Empty, with errno set, for a loop of links or a
// link that cannot be read.
std::string resolve_target(const char* path) {
  std::string current = path;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
    const ssize_t length = readlink(current.c_str(), target.data(), target.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) >= target.size()) {  // the link changed meanwhile
      errno = ELOOP;
      return {};
    }
    target.resize(static_cast<std::size_t>(length));
    if (target.empty()) {
      errno = ENOENT;
      return {};
    }
    // A relative link is read from the folder that holds it.
    const std::size_t slash = current.rfind('/');
    current = target.front() == '/' || slash == std::string::npos
                  ? target
                  : current.substr(0, slash + 1) + target;
  }
  errno = ELOOP;
  return {};
}

// Makes the folder entry of a rename durable; a failure here does not undo the save.
void sync_folder(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : target.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

std::string replacement_target(const char* path) {
  if (!path || !*path) {
    errno = ENOENT;
    return {};
  }
  return resolve_target(path);
}

bool FileReplacement::open(const char* path) {
  discard();
  if (!path || !*path) {
    errno = ENOENT;
    return false;
  }
  std::string target = resolve_target(path);
  if (target.empty()) return false;
  if (target.back() == '/') {
    errno = EISDIR;
    return false;
  }

  struct stat existing {};
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (exists) {
    if (!S_ISREG(existing.st_mode)) {
      errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
      return false;
    }
    // A file marked read-only is never replaced, not even by a user who could rename over it.
    if ((existing.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    if (access(target.c_str(), W_OK) != 0) return false;
  }

  if (!create_temporary_file(target, temporary_)) return false;
  if (exists) {
    // The replacement keeps the owner where the caller may give it, and the permission bits.
    (void)fchown(temporary_.fd, existing.st_uid, existing.st_gid);
    (void)fchmod(temporary_.fd, existing.st_mode & 07777);
  }
  failed_ = false;
  size_ = 0;
  target_ = std::move(target);
  return true;
}

bool FileReplacement::write(std::span<const std::uint8_t> bytes) {
  if (temporary_.fd < 0 || failed_) {
    errno = temporary_.fd < 0 ? EBADF : EIO;
    return false;
  }
  if (!write_all(temporary_.fd, bytes)) {
    failed_ = true;
    return false;
  }
  size_ += bytes.size();
  return true;
}

bool FileReplacement::write_at(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (temporary_.fd < 0 || failed_ || offset > size_ || bytes.size() > size_ - offset) {
    errno = temporary_.fd < 0 ? EBADF : EIO;
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(temporary_.fd, bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      failed_ = true;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void FileReplacement::start_flush() {
  if (temporary_.fd >= 0) (void)sync_file_range(temporary_.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool FileReplacement::commit() {
  if (temporary_.fd < 0 || failed_) {
    const int reason = temporary_.fd < 0 ? EBADF : EIO;
    discard();
    errno = reason;
    return false;
  }
  const int fd = temporary_.fd;
  temporary_.fd = -1;
  const bool synced = fsync(fd) == 0;
  int reason = errno;
  const bool closed = close(fd) == 0;
  if (synced && !closed) reason = errno;
  if (!synced || !closed || rename(temporary_.name.c_str(), target_.c_str()) != 0) {
    if (synced && closed) reason = errno;
    discard();
    errno = reason;
    return false;
  }
  forget_temporary_file(temporary_);
  temporary_ = TemporaryFile{};
  sync_folder(target_);
  return true;
}

void FileReplacement::discard() {
  const int reason = errno;  // why a write failed, for the caller
  if (temporary_.fd >= 0) close(temporary_.fd);
  if (!temporary_.name.empty()) {
    unlink(temporary_.name.c_str());
    forget_temporary_file(temporary_);
  }
  temporary_ = TemporaryFile{};
  errno = reason;
}

bool replace_file(const char* path, std::initializer_list<std::span<const std::uint8_t>> pieces) {
  FileReplacement file;
  if (!file.open(path)) return false;
  for (const auto& piece : pieces)
    if (!file.write(piece)) return false;
  return file.commit();
}

}  // namespace rastelle
