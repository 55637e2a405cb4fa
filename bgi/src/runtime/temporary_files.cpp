#include "runtime/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace rastelle {
namespace {

// Names: "." + the target's name + ".rastelle-" + host + "-" + process + "-" + serial + ".tmp".
// The host part tells this system's processes from those of another machine or container that
// shares the folder, whose process numbers mean nothing here.
constexpr const char* kMarker = ".rastelle-";
constexpr const char* kSuffix = ".tmp";

// The temporary files being written, for the signal handler: a slot is claimed (1), filled and
// made live (2); the handler takes a live slot (3) before it removes the file, so that nobody
// reuses the name meanwhile; forgetting a live slot frees it (0).
enum SlotState : int { kFree = 0, kFilling = 1, kLive = 2, kRemoving = 3 };
constexpr std::size_t kSlots = 128;
struct Slot {
  std::atomic<int> state{kFree};
  char name[PATH_MAX];
};
std::array<Slot, kSlots> slots;

// Signals that end a program by default and may come while a file is written: from the user or
// the system (hang-up, interrupt, quit, terminate) or from the write itself (file size limit).
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};

std::uint32_t fnv1a(const char* text, std::uint32_t hash = 2166136261u) {
  for (; *text != '\0'; ++text) {
    hash ^= static_cast<unsigned char>(*text);
    hash *= 16777619u;
  }
  return hash;
}

// This system and process-number space: the host's name and the process namespace.
const std::string& host_tag() {
  static const std::string tag = [] {
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
    char ns[64] = {};
    const ssize_t n = readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
    if (n < 0) ns[0] = '\0';
    char text[16];
    std::snprintf(text, sizeof text, "%08x", fnv1a(ns, fnv1a(host)));
    return std::string(text);
  }();
  return tag;
}

void split_target(const std::string& target, std::string& folder, std::string& base) {
  const std::size_t slash = target.rfind('/');
  folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  base = slash == std::string::npos ? target : target.substr(slash + 1);
}

// The slot that now holds the name, or -1 when all are taken (the file is still written, only
// not removed by a signal).
int remember(const std::string& name) {
  if (name.size() >= PATH_MAX) return -1;
  for (std::size_t i = 0; i < kSlots; ++i) {
    Slot& slot = slots[i];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.state.store(kLive, std::memory_order_release);
    return static_cast<int>(i);
  }
  return -1;
}

void install_signal_cleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const int number : kEndingSignals) {
      struct sigaction current {};
      if (sigaction(number, nullptr, &current) != 0) continue;
      // A program's own handling, or an ignored signal, stays as it is.
      if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_handler = remove_temporary_files_and_end;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      sigaction(number, &action, nullptr);
    }
  });
}

// The process number in a temporary file name of this host, or -1 for other names.
long leftover_owner(const char* entry) {
  const std::size_t length = std::strlen(entry);
  const std::size_t suffix = std::strlen(kSuffix);
  if (entry[0] != '.' || length <= suffix || std::strcmp(entry + length - suffix, kSuffix) != 0)
    return -1;
  const char* marker = nullptr;
  for (const char* at = std::strstr(entry, kMarker); at != nullptr;
       at = std::strstr(at + 1, kMarker))
    marker = at;
  if (marker == nullptr) return -1;
  const char* fields = marker + std::strlen(kMarker);
  const std::string& tag = host_tag();
  if (std::strncmp(fields, tag.c_str(), tag.size()) != 0 || fields[tag.size()] != '-') return -1;
  char* end = nullptr;
  const long pid = std::strtol(fields + tag.size() + 1, &end, 10);
  if (end == nullptr || *end != '-' || pid <= 0) return -1;
  return pid;
}

// Removes the temporary files in the folder that processes which no longer exist left there:
// files of this host, owned by this user, whose process number runs nothing now.
void remove_leftovers(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(dir)) {
    const long pid = leftover_owner(entry->d_name);
    if (pid < 0 || pid == self) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // still running
    struct stat st {};
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != geteuid())
      continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace

std::string temporary_file_name(const std::string& target, pid_t pid, unsigned serial) {
  std::string folder, base;
  split_target(target, folder, base);
  if (base.size() > 200) base.resize(200);  // room for the suffix within a name's limit
  return folder + "." + base + kMarker + host_tag() + "-" + std::to_string(pid) + "-" +
         std::to_string(serial) + kSuffix;
}

bool create_temporary_file(const std::string& target, TemporaryFile& file) {
  static std::atomic<unsigned> serial{0};
  install_signal_cleanup();
  std::string folder, base;
  split_target(target, folder, base);
  remove_leftovers(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    TemporaryFile made;
    made.name = temporary_file_name(target, getpid(), serial.fetch_add(1));
    // Known before it exists: a signal between the two removes a file that is not there yet,
    // never leaves one that is.
    made.slot = remember(made.name);
    made.fd = open(made.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (made.fd >= 0) {
      file = std::move(made);
      return true;
    }
    const int reason = errno;
    forget_temporary_file(made);
    errno = reason;
    if (errno != EEXIST && errno != EINTR) return false;
  }
  errno = EEXIST;
  return false;
}

void forget_temporary_file(TemporaryFile& file) {
  if (file.slot >= 0) {
    int expected = kLive;
    slots[static_cast<std::size_t>(file.slot)].state.compare_exchange_strong(expected, kFree);
  }
  file.slot = -1;
}

void remove_temporary_files_now() {
  for (Slot& slot : slots) {
    int expected = kLive;
    if (slot.state.compare_exchange_strong(expected, kRemoving)) unlink(slot.name);
  }
}

void remove_temporary_files_and_end(int signal_number) {
  const int saved = errno;
  remove_temporary_files_now();
  signal(signal_number, SIG_DFL);
  raise(signal_number);  // blocked until this handler returns, then it ends the program
  errno = saved;
}

}  // namespace rastelle
