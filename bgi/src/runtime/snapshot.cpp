/*
 * Writes windows' screen pictures to files, either to a given path or to the one RASTELLE_SNAPSHOT
 * yields. A snapshot goes from window number to expanded path, then reads the picture once pending
 * repaints are done and hands it to the writer that the upper layers supply. Failures are reported
 * and returned as false. The snapshots at exit share one flag, so that they are written a single
 * time.
 */
#include "runtime/snapshot.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/desktop/fault_report.h"
#include "platform/desktop/file_offer.h"
#include "runtime/screen_picture.h"
#include "runtime/upper_layers.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle {
namespace {

constexpr std::chrono::milliseconds kSnapshotFlushWait{2000};

// The snapshot path of a window; empty when RASTELLE_SNAPSHOT is not set.
std::string snapshot_path(int number) {
  const char* pattern = std::getenv("RASTELLE_SNAPSHOT");
  if (pattern == nullptr || *pattern == '\0') return {};
  return expand_window_number(pattern, number);
}

std::atomic<bool> exit_snapshots_written{false};

}  // namespace

std::string expand_window_number(const std::string& pattern, int number) {
  std::string path;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
      path += std::to_string(number);
      // Steps over the "d" too; "a%d.png" for window 3 gives "a3.png", and "%%d" gives "%3", since
      // no escape is known.
      ++i;
    } else {
      path += pattern[i];
    }
  }
  return path;
}

bool write_screen_picture_file(WindowHost& host, const std::string& path) {
  raster::Surface picture;
  if (!read_screen_picture(host, picture, kSnapshotFlushWait)) {
    desktop::report_fault(
        "", "cannot write " + path + ": the window is gone or keeps no screen picture");
    return false;
  }
  std::string error;
  const auto writer = upper_layers().write_picture_file;
  if (writer == nullptr) error = "no picture writer";
  if (writer == nullptr || !writer(path, picture, error)) {
    desktop::report_fault("", "cannot write " + path + ": " + error);
    return false;
  }
  return true;
}

void write_snapshot_of(WindowHost& host) {
  const int number = host.number.load();
  if (number < 0) return;  // never entered in the table: nobody knows it by a number
  const std::string path = snapshot_path(number);
  if (!path.empty() && write_screen_picture_file(host, path))
    desktop::offer_file(path, desktop::OfferedFile::kKept);
}

void write_snapshots_of_open_windows() {
  // The exchange tests and sets in one step, so a second exit handler returns at once, even while
  // the first is still writing.
  if (exit_snapshots_written.exchange(true)) return;
  for (const std::shared_ptr<WindowHost>& host : host_registry().all())
    write_snapshot_of(*host);
}

bool snapshots_wanted() {
  // The number 0 is only a probe: what counts is whether the path comes out empty.
  if (!snapshot_path(0).empty()) return true;
  const char* script = std::getenv("RASTELLE_INPUT");
  if (script == nullptr) return false;
  const std::string_view text(script);
  // A token counts at the start or after white space: "a snap:b" matches, "asnap:b" does not, and
  // the search goes on behind it.
  for (std::size_t at = text.find("snap:"); at != std::string_view::npos;
       at = text.find("snap:", at + 1))
    if (at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1])) != 0) return true;
  return false;
}

}  // namespace rastelle
