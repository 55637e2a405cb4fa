// Records what a window shows, frame by frame with its timing, and writes it as an animated GIF.
//
// Memory grows with the changed pixels only: the recorder keeps two pictures of the window (what
// it shows now, and what the frames recorded so far add up to); each frame is the bounding box of
// its changes, stored as palette indices and compressed. Frames closer together than
// kShortestFrame are merged into one (browsers play shorter GIF delays far too slowly), and a
// frame identical to the one before adds nothing but time to it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/raster/geometry.h"
#include "platform/raster/pixel.h"
#include "platform/raster/surface.h"

namespace rastelle::recording {

using Clock = std::chrono::steady_clock;

// The shortest time a frame is shown: GIF counts in 10 ms units, and browsers slow down delays
// below 20 ms to 100 ms.
inline constexpr std::chrono::milliseconds kShortestFrame{20};

struct RecordingLimits {
  // Presents later than this after the first one are not recorded.
  std::chrono::milliseconds length{60000};
  // The compressed frames may take this much memory; later presents are not recorded.
  std::size_t max_stored_bytes = std::size_t{256} << 20;
};

// One recorded frame: the rectangle that changed, its colours and their indices.
struct RecordedFrame {
  Clock::time_point start;
  raster::Rect rect;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB, at most 256 entries
  std::vector<std::uint8_t> packed;    // rect's palette indices, rows top to bottom, deflated
};

class GifRecorder {
 public:
  GifRecorder(int width, int height, RecordingLimits limits);
  GifRecorder(const GifRecorder&) = delete;
  GifRecorder& operator=(const GifRecorder&) = delete;

  // False when the recorder could not get the memory for its two pictures: it then records
  // nothing, and finish reports that.
  bool usable() const { return usable_; }

  // Notes that `rect` of `picture` (the window's drawing area, of the recorder's size) was shown
  // at time `at`. Only the blue, green and red bytes of a pixel count. Ignored after finish.
  void present(const raster::Surface& picture, const raster::Rect& rect, Clock::time_point at);

  // Ends the recording at time `at` and writes it to `path` (through a temporary file in the
  // same folder, renamed over `path` only when complete). Only the first call writes; later
  // ones return false with an empty `error`. False with the reason in `error` on failure.
  bool finish(const std::string& path, Clock::time_point at, std::string& error);

  // What has been recorded so far (for tests): committed frames, not the one still open.
  std::size_t frame_count() const;
  std::size_t stored_bytes() const;
  // A line for stderr when the recording stopped early (length or memory cap), else empty.
  std::string stop_reason() const;

 private:
  void commit_locked();
  // Fills the frame's palette and packed indices from `box` of shown_; throws bad_alloc.
  void encode_frame_locked(const raster::Rect& box, RecordedFrame& frame);
  void stop_locked(const std::string& reason);

  mutable std::mutex mutex_;
  const int width_;
  const int height_;
  const RecordingLimits limits_;
  bool usable_ = false;
  bool finished_ = false;
  bool stopped_ = false;  // a cap was reached: nothing more is recorded
  std::string stop_reason_;

  raster::Surface shown_;     // what the window shows, blue, green and red only
  raster::Surface recorded_;  // what the frames recorded so far add up to
  std::vector<RecordedFrame> frames_;
  std::size_t stored_bytes_ = 0;
  Clock::time_point first_{};

  // The frame still open: presents since its start that may be merged into it.
  bool open_ = false;
  Clock::time_point open_start_{};
  raster::Rect open_rect_{};

  std::vector<std::uint8_t> indices_;  // scratch for encoding
};

// Writes `frames` (each drawn over the ones before, the first one covering the whole picture)
// as a width x height animated GIF to `path` atomically; the recording ends at `end`. Exposed
// for tests; GifRecorder::finish calls it.
bool write_gif(const std::string& path, int width, int height,
               const std::vector<RecordedFrame>& frames, Clock::time_point end, std::string& error);

}  // namespace rastelle::recording
