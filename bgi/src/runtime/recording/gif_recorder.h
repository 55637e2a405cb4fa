// Records what a window shows, frame by frame with its timing, as an animated GIF written into
// its file while the window runs, so that ending the recording costs one frame and no more.
//
// The recorder keeps two pictures of the window (what it shows now, and what the frames
// recorded so far add up to); each frame is the bounding box of its changes, as palette indices.
// Once the file is started (start_file) each frame is written when the next one begins, which
// says how long it lasts; frames recorded before that wait, compressed. Frames closer together
// than kShortestFrame are merged into one (browsers play shorter GIF delays far too slowly), and
// a frame identical to the one before adds nothing but time to it.
//
// The file has one colour table of 256 entries, filled in at the end with the colours of the
// frames as they came; a frame whose colours do not all fit there any more brings its own.
#pragma once

#include <gif_lib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/raster/geometry.h"
#include "platform/raster/pixel.h"
#include "platform/raster/surface.h"
#include "runtime/file_replace.h"

namespace rastelle::recording {

using Clock = std::chrono::steady_clock;

// The shortest time a frame is shown: GIF counts in 10 ms units, and browsers slow down delays
// below 20 ms to 100 ms.
inline constexpr std::chrono::milliseconds kShortestFrame{20};

struct RecordingLimits {
  // Presents later than this after the first one are not recorded.
  std::chrono::milliseconds length{60000};
  // The recording (its file, and the frames waiting for it) may take this many bytes; later
  // presents are not recorded.
  std::size_t max_stored_bytes = std::size_t{256} << 20;
};

// One recorded frame: the rectangle that changed, its colours and their indices.
struct RecordedFrame {
  Clock::time_point start;
  raster::Rect rect;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, at most 256 entries
  std::vector<std::uint8_t> indices;   // rect's palette indices, rows top to bottom
  std::vector<std::uint8_t> packed;    // the same deflated, while the frame waits for the file
};

class GifRecorder {
 public:
  GifRecorder(int width, int height, RecordingLimits limits);
  ~GifRecorder();
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // False when the recorder could not get the memory for its two pictures: it then records
  // nothing, and finish reports that.
  bool usable() const { return usable_; }

  // Notes that `rect` of `picture` (the window's drawing area, of the recorder's size) was shown
  // at time `at`. Only the blue, green and red bytes of a pixel count. Ignored after finish.
  void present(const raster::Surface& picture, const raster::Rect& rect, Clock::time_point at);

  // Starts the file for `path` (a temporary file beside it, as FileReplacement makes): the
  // frames recorded so far are written into it, later ones as they come. False with the reason
  // in `error` when it cannot be made; the recorder then records nothing more, and finish gives
  // false with no reason (this one was given).
  bool start_file(const std::string& path, std::string& error);
  // The path given to start_file, and the file that the recording replaces there (its links
  // followed), once started; empty before.
  std::string path() const;
  std::string target() const;

  // Ends the recording at time `at`: its last frame is written, the file completed and renamed
  // over its path, which is `path` unless start_file chose one. Only the first call writes;
  // later ones return false with an empty `error`. False with the reason in `error` on failure,
  // leaving no file.
  bool finish(const std::string& path, Clock::time_point at, std::string& error);

  // What has been recorded so far (for tests): committed frames, not the one still open.
  std::size_t frame_count() const;
  // Bytes written into the file and held by frames waiting for it.
  std::size_t stored_bytes() const;
  // A line for stderr when the recording stopped early (length or size cap), else empty.
  std::string stop_reason() const;

 private:
  class Writer;

  void commit_locked();
  // Fills the frame's palette and indices from `box` of shown_; throws bad_alloc.
  void encode_frame_locked(const raster::Rect& box, RecordedFrame& frame);
  // Hands a committed frame on: to the file, or to those waiting for it.
  void keep_frame_locked(RecordedFrame&& frame);
  bool start_file_locked(const std::string& path, std::string& error);
  void stop_locked(const std::string& reason);
  void fail_locked(const std::string& reason);

  mutable std::mutex mutex_;
  const int width_;
  const int height_;
  const RecordingLimits limits_;
  bool usable_ = false;
  bool finished_ = false;
  bool stopped_ = false;  // a cap was reached: nothing more is recorded
  std::string stop_reason_;
  bool refused_ = false;  // the file could not be started, and that was said
  std::string failure_;   // why writing the file failed, for finish to report

  raster::Surface shown_;               // what the window shows, blue, green and red only
  raster::Surface recorded_;            // what the frames recorded so far add up to
  std::vector<RecordedFrame> waiting_;  // committed, not yet written
  std::size_t frames_ = 0;              // committed so far
  std::size_t waiting_bytes_ = 0;       // held by waiting_
  Clock::time_point first_{};           // the first present
  Clock::time_point first_frame_{};     // the first frame's start: the file's clock starts there

  // The frame still open: presents since its start that may be merged into it.
  bool open_ = false;
  Clock::time_point open_start_{};
  raster::Rect open_rect_{};

  std::vector<std::uint8_t> indices_;  // scratch for encoding
  std::unique_ptr<Writer> writer_;     // the file, once started
  std::string path_;                   // ... for this path
};

}  // namespace rastelle::recording
