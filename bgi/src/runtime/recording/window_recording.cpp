/*
 * Connects windows to their GIF recorders, which come in two kinds: one made with the window when
 * RASTELLE_RECORD is set, and one started and ended on request that writes into the temporary
 * folder. record_repaint feeds both from the window's kept screen. The first kind can take frames
 * before the window has a number, and gets its file once start_recording_file finds one. The
 * requested kind is put into the host only after its file has started, and its mutex guards that
 * pointer wherever it is used. Ending either kind completes the file and then offers it to the
 * desktop.
 */
#include "runtime/recording/window_recording.h"

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/desktop/fault_report.h"
#include "platform/desktop/file_offer.h"
#include "runtime/file_replace.h"
#include "runtime/snapshot.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle {
namespace {

constexpr std::chrono::milliseconds kFinishFlushWait{2000};
constexpr double kLongestRecordingSeconds = 24 * 3600;

// An empty value counts as unset. The pointer belongs to the environment, so callers must not free
// it.
const char* record_pattern() {
  const char* pattern = std::getenv("RASTELLE_RECORD");
  return pattern != nullptr && *pattern != '\0' ? pattern : nullptr;
}

// RASTELLE_RECORD_SECONDS: a number of seconds above 0 (fractions allowed) up to a day; anything
// else is reported and the default used.
recording::RecordingLimits limits_from_environment() {
  recording::RecordingLimits limits;
  const char* text = std::getenv("RASTELLE_RECORD_SECONDS");
  if (text == nullptr || *text == '\0') return limits;
  char* end = nullptr;
  // strtod sets errno when a number is out of range but does not clear it on success, so an old
  // error would otherwise reject a good value.
  errno = 0;
  const double seconds = std::strtod(text, &end);
  // The check on *end refuses trailing text such as "30s", and isfinite refuses "inf" and "nan",
  // which strtod accepts.
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 ||
      seconds > kLongestRecordingSeconds) {
    desktop::report_fault("", std::string("RASTELLE_RECORD_SECONDS=") + text +
                                  " is not a number of seconds from above 0 to 86400; recording "
                                  "60 s at most");
    return limits;
  }
  limits.length =
      std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
  // "0.0004" is above 0 and passes the check, but its 0.4 ms rounds to 0; the shortest limit is
  // therefore 1 ms. "1.5" gives 1500 ms.
  if (limits.length.count() == 0) limits.length = std::chrono::milliseconds(1);
  return limits;
}

}  // namespace

bool recording_wanted() {
  return record_pattern() != nullptr;
}

std::unique_ptr<recording::GifRecorder> make_window_recorder(int width, int height) {
  if (!recording_wanted()) return nullptr;
  return std::make_unique<recording::GifRecorder>(width, height, limits_from_environment());
}

// Puts the number before the extension: for "out/a.gif" and window 3, attempt 0 gives
// "out/a-3.gif" and attempt 1 gives "out/a-3-2.gif".
std::string path_beside(const std::string& path, int number, int attempt) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // A dot in a folder name ("out.d/film") or at the start of the file name (".film") does not
  // begin an extension; the number then goes at the very end.
  if (dot == std::string::npos || dot <= name) dot = path.size();  // no extension
  std::string beside = path.substr(0, dot);
  beside += '-';
  beside += std::to_string(number);
  if (attempt > 0) {
    beside += '-';
    beside += std::to_string(attempt + 1);
  }
  beside += path.substr(dot);
  return beside;
}

namespace {

// The files that this process's recordings write, whichever window opened them first: a file
// is one window's for the whole run, so that no recording replaces another's.
class RecordingClaims {
 public:
  // Claims `target` for window `number`; the window that has it when it is taken.
  int claim(const std::string& target, int number) {
    std::lock_guard lock(mutex_);
    // emplace leaves an existing entry alone, so the first window keeps the file, and a window
    // that claims its own file again gets its own number back.
    const auto [at, added] = owners_.emplace(key_of(target), number);
    return added ? number : at->second;
  }

 private:
  // The same file under other spellings of its folder counts once.
  static std::string key_of(const std::string& target) {
    // Only the folder is resolved, because realpath fails for a file that does not exist yet. If
    // the folder cannot be resolved either, the spelling as given is the key.
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    char resolved[PATH_MAX];
    if (realpath(folder.c_str(), resolved) == nullptr) return target;
    return std::string(resolved) + "/" + name;
  }

  std::mutex mutex_;
  std::map<std::string, int> owners_;
};

// One set of claims for the whole process, built on first use; the language makes that
// initialisation thread-safe.
RecordingClaims& recording_claims() {
  static RecordingClaims claims;
  return claims;
}

// Takes the path, or while its file is another window's recording the paths beside it, and
// starts the file there. A failure to make the file is said on stderr; the window is then not
// recorded.
void start_file_at(recording::GifRecorder& recorder, const std::string& wanted, int number) {
  constexpr int kMostAttempts = 100;
  std::string path = wanted;
  int first_owner = number;
  for (int attempt = 0; attempt <= kMostAttempts; ++attempt) {
    // The claim is made on the file that would be replaced, not on the path as written, so that
    // two paths leading to one file collide. An empty result falls back to the path.
    const std::string target = replacement_target(path.c_str());
    const int owner = recording_claims().claim(target.empty() ? path : target, number);
    if (owner != number) {
      // Later attempts may meet other owners, but the message is about the wanted path, so only
      // its owner is kept.
      if (attempt == 0) first_owner = owner;
      path = path_beside(wanted, number, attempt);
      continue;
    }
    if (path != wanted)
      desktop::report_fault("RASTELLE_RECORD",
                            wanted + " is the recording of window " + std::to_string(first_owner) +
                                "; window " + std::to_string(number) + " is recorded to " + path);
    std::string error;
    if (!recorder.start_file(path, error) && !error.empty())
      desktop::report_fault("", "cannot write " + path + ": " + error);
    return;
  }
}

}  // namespace

// Needs the window's number, both to expand the pattern and to claim the file; does nothing while
// the number is negative.
void start_recording_file(WindowHost& host) {
  const char* pattern = record_pattern();
  const int number = host.number.load();
  if (host.recorder == nullptr || pattern == nullptr || number < 0) return;
  start_file_at(*host.recorder, expand_window_number(pattern, number), number);
}

void record_repaint(WindowHost& host, const raster::Rect& rect) {
  if (!host.keeps_screen) return;
  if (host.recorder != nullptr) host.recorder->present(host.screen, rect, recording::Clock::now());
  // Held during present, so that finish_requested_recording cannot take the recorder away and
  // destroy it in the middle of a frame.
  std::lock_guard lock(host.requested_recording.mutex);
  if (host.requested_recording.recorder != nullptr)
    host.requested_recording.recorder->present(host.screen, rect, recording::Clock::now());
}

// The same window number gives the same path each time, so a window's next requested recording
// replaces its previous one.
std::string requested_recording_path(int number) {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = "/tmp";
  return (folder / ("rastelle-window-" + std::to_string(number) + ".gif")).string();
}

void record_on_request(WindowHost& host, bool start) {
  const int number = host.number.load();
  if (!start) {
    finish_requested_recording(host);
    return;
  }
  if (host.recorder != nullptr) {
    desktop::report_fault(
        "", "window " + std::to_string(number) + " is recorded already (RASTELLE_RECORD)");
    return;
  }
  WindowData* window = host.data.load();
  if (!host.keeps_screen || number < 0 || window == nullptr) return;
  {
    // Released before report_whole_damage below: record_repaint takes this mutex too, and a
    // repaint run from there on this thread would deadlock.
    std::lock_guard lock(host.requested_recording.mutex);
    if (host.requested_recording.recorder != nullptr) return;
    try {
      auto recorder = std::make_unique<recording::GifRecorder>(host.width, host.height,
                                                               limits_from_environment());
      const std::string path = requested_recording_path(number);
      std::string error;
      // An unusable recorder leaves `error` empty, which is how the message tells lack of memory
      // from a file that could not be made.
      if (!recorder->usable() || !recorder->start_file(path, error)) {
        desktop::report_fault("", "cannot record window " + std::to_string(number) + ": " +
                                      (error.empty() ? std::string("out of memory") : error));
        return;
      }
      host.requested_recording.recorder = std::move(recorder);
    } catch (const std::bad_alloc&) {
      desktop::report_fault("", "not enough memory to record the window");
      return;
    }
  }
  // The first frame is the whole picture as it is shown now.
  report_whole_damage(*window);
}

void finish_requested_recording(WindowHost& host) {
  std::unique_ptr<recording::GifRecorder> recorder;
  {
    std::lock_guard lock(host.requested_recording.mutex);
    // Moving the recorder out under the lock lets the file be completed without holding up
    // repaints, and a second caller finds null and returns.
    recorder = std::move(host.requested_recording.recorder);
  }
  if (recorder == nullptr) return;
  const std::string path = recorder->path();
  std::string error;
  if (!recorder->finish(path, recording::Clock::now(), error)) {
    if (!error.empty()) desktop::report_fault("", "cannot write " + path + ": " + error);
    return;
  }
  if (const std::string stopped = recorder->stop_reason(); !stopped.empty())
    desktop::report_fault("", "the recording " + path + " " + stopped);
  desktop::offer_file(path, desktop::OfferedFile::kTemporary);
}

void finish_recording_of(WindowHost& host) {
  const char* pattern = record_pattern();
  const int number = host.number.load();
  if (host.recorder == nullptr || pattern == nullptr || number < 0) return;
  const std::string started = host.recorder->path();
  // Without a started file the path comes from the pattern, and finish writes the file there.
  // After a start it must be the recorder's own path, which may be one beside the wanted one.
  const std::string path = started.empty() ? expand_window_number(pattern, number) : started;
  std::string error;
  const bool written = host.recorder->finish(path, recording::Clock::now(), error);
  // A repeated call gets false with an empty error from finish, so it neither reports nor offers
  // the file again.
  if (!written && !error.empty()) desktop::report_fault("", "cannot write " + path + ": " + error);
  if (written) desktop::offer_file(path, desktop::OfferedFile::kKept);
  const std::string stopped = host.recorder->stop_reason();
  if (written && !stopped.empty())
    desktop::report_fault("", "the recording " + path + " " + stopped);
}

void finish_recordings_of_open_windows() {
  for (const std::shared_ptr<WindowHost>& host : host_registry().all()) {
    // Only looked at under the lock, which is let go before the flush because record_repaint needs
    // it. If the recorder goes away meanwhile, finish_requested_recording finds null.
    bool requested;
    {
      std::lock_guard lock(host->requested_recording.mutex);
      requested = host->requested_recording.recorder != nullptr;
    }
    if (host->recorder == nullptr && !requested) continue;
    // Must come before the finishing calls: a recorder ignores presents after finish, so repaints
    // still pending would be missing from the end of the recording.
    flush_repaints(*host, kFinishFlushWait);
    finish_recording_of(*host);
    finish_requested_recording(*host);
  }
}

}  // namespace rastelle
