#include "image/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace rastelle::image {
namespace {

// Closes and removes the temporary file unless the write went through.
struct TemporaryFile {
  int fd = -1;
  std::string path;
  bool keep = false;
  ~TemporaryFile() {
    const int reason = errno;  // why the write failed, for the caller
    if (fd >= 0) close(fd);
    if (!keep && !path.empty()) unlink(path.c_str());
    errno = reason;
  }
};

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

// A name for the temporary file beside target, unlikely to be taken (the open also checks).
std::string temporary_name(const std::string& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > 200) base.resize(200);  // room for the suffix within a name's limit
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld.%u.%u.%lx.tmp", static_cast<long>(getpid()),
                counter.fetch_add(1), attempt, static_cast<unsigned long>(std::time(nullptr)));
  return folder + "." + base + suffix;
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

bool replace_file(const char* path, std::initializer_list<std::span<const std::uint8_t>> pieces) {
  if (!path || !*path) {
    errno = ENOENT;
    return false;
  }
  const std::string target = resolve_target(path);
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

  TemporaryFile temporary;
  for (unsigned attempt = 0; attempt < 100 && temporary.fd < 0; ++attempt) {
    const std::string name = temporary_name(target, attempt);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary.fd = fd;
      temporary.path = name;
    } else if (errno != EEXIST && errno != EINTR) {
      return false;
    }
  }
  if (temporary.fd < 0) {
    errno = EEXIST;
    return false;
  }
  if (exists) {
    // The replacement keeps the owner where the caller may give it, and the permission bits.
    (void)fchown(temporary.fd, existing.st_uid, existing.st_gid);
    (void)fchmod(temporary.fd, existing.st_mode & 07777);
  }

  for (const auto& piece : pieces)
    if (!write_all(temporary.fd, piece)) return false;
  if (fsync(temporary.fd) != 0) return false;
  const int fd = temporary.fd;
  temporary.fd = -1;
  if (close(fd) != 0) return false;
  if (rename(temporary.path.c_str(), target.c_str()) != 0) return false;
  temporary.keep = true;
  sync_folder(target);
  return true;
}

}  // namespace rastelle::image
