#include "runtime/recording/window_recording.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/desktop/fault_report.h"
#include "runtime/snapshot.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle {
namespace {

constexpr std::chrono::milliseconds kFinishFlushWait{2000};
constexpr double kLongestRecordingSeconds = 24 * 3600;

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
  errno = 0;
  const double seconds = std::strtod(text, &end);
  if (errno != 0 || end == text || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 ||
      seconds > kLongestRecordingSeconds) {
    desktop::report_fault("", std::string("RASTELLE_RECORD_SECONDS=") + text +
                                  " is not a number of seconds from above 0 to 86400; recording "
                                  "60 s at most");
    return limits;
  }
  limits.length =
      std::chrono::milliseconds(static_cast<std::int64_t>(std::llround(seconds * 1000)));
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

void record_repaint(WindowHost& host, const raster::Rect& rect) {
  if (host.recorder != nullptr && host.keeps_screen)
    host.recorder->present(host.screen, rect, recording::Clock::now());
}

void finish_recording_of(WindowHost& host) {
  const char* pattern = record_pattern();
  const int number = host.number.load();
  if (host.recorder == nullptr || pattern == nullptr || number < 0) return;
  const std::string path = expand_window_number(pattern, number);
  std::string error;
  const bool written = host.recorder->finish(path, recording::Clock::now(), error);
  if (!written && !error.empty()) desktop::report_fault("", "cannot write " + path + ": " + error);
  const std::string stopped = host.recorder->stop_reason();
  if (written && !stopped.empty())
    desktop::report_fault("", "the recording " + path + " " + stopped);
}

void finish_recordings_of_open_windows() {
  for (const std::shared_ptr<WindowHost>& host : host_registry().all()) {
    if (host->recorder == nullptr) continue;
    flush_repaints(*host, kFinishFlushWait);
    finish_recording_of(*host);
  }
}

}  // namespace rastelle
