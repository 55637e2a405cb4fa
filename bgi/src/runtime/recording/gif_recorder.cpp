/*
 * Turns timed repaints into a list of compressed frames, and that list into a GIF. present copies
 * pixels into shown_ and keeps one frame open; a present at least kShortestFrame after its start,
 * or finish, commits it: the differences between shown_ and recorded_ are boxed and encoded, and
 * only then is recorded_ brought up to date. Members ending in _locked run with mutex_ held by
 * their caller. finish takes the frames out under the lock and writes them after releasing it:
 * write_gif handles the temporary file, put_frames feeds giflib, and giflib's bytes come back
 * through write_output into Output.
 */
#include "runtime/recording/gif_recorder.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

#include "runtime/recording/colour_quantiser.h"

namespace rastelle::recording {
namespace {

constexpr raster::Pixel kColourBits = 0x00FFFFFFu;
constexpr std::int64_t kCentisecondUs = 10000;
constexpr int kLongestDelay = 65535;  // centiseconds: GIF's 16-bit field
constexpr int kShortestDelay = 2;     // centiseconds: see kShortestFrame

// The smallest rectangle holding both. An empty one is passed over rather than merged, since its
// coordinates would stretch the result: commit_locked starts from an empty box. {5, 5, 8, 8} and
// {2, 6, 6, 12} give {2, 5, 8, 12}.
raster::Rect unite(const raster::Rect& a, const raster::Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return raster::Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
}

// A small open-addressed table from colour to palette index, for the exact palette of a frame.
class ColourIndex {
 public:
  ColourIndex() { keys_.fill(kEmpty); }
  // The index of `colour`, adding it when new; -1 when a 257th colour would be needed.
  int find_or_add(std::uint32_t colour, std::vector<std::uint32_t>& palette) {
    // The product wraps at 32 bits and its top ten bits pick the slot: colour 1 starts at slot
    // 632, colour 2 at 241. Slots taken by other colours are stepped over; with at most 256 keys
    // in 1024 slots, the search always meets the colour or an empty slot.
    std::size_t slot = (colour * 2654435761u) >> (32 - kBits);
    for (;;) {
      if (keys_[slot] == colour) return values_[slot];
      if (keys_[slot] == kEmpty) {
        // Tested before anything is stored, so an index fits eight bits, and colours already known
        // are still found when the palette is full.
        if (palette.size() == 256) return -1;
        keys_[slot] = colour;
        values_[slot] = static_cast<std::uint8_t>(palette.size());
        palette.push_back(colour);
        return values_[slot];
      }
      slot = (slot + 1) & (kSize - 1);
    }
  }

 private:
  static constexpr int kBits = 10;
  static constexpr std::size_t kSize = std::size_t{1} << kBits;  // a quarter full at most
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;           // no 24-bit colour
  std::array<std::uint32_t, kSize> keys_;
  std::array<std::uint8_t, kSize> values_{};
};

// The umask of the process, read without changing it (umask() itself would, for a moment,
// for every thread).
mode_t current_umask() {
  // The line holds octal digits, so "0022" gives 022; stoul skips the blanks before them. 022 is
  // also the answer when the file cannot be opened or has no such line.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("Umask:", 0) == 0)
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  return 022;
}

// giflib's output, buffered into large writes to the temporary file.
struct Output {
  int fd = -1;
  std::vector<std::uint8_t> buffer;
  int error = 0;  // errno of the first failed write

  // Goes on after a short write and tries again after EINTR. A write of 0 bytes counts as EIO, or
  // the loop might never end. The first error sticks: later calls write nothing and return false.
  // The buffer is emptied either way.
  bool flush() {
    std::size_t done = 0;
    while (error == 0 && done < buffer.size()) {
      const ssize_t n = write(fd, buffer.data() + done, buffer.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        error = n < 0 ? errno : EIO;
      else
        done += static_cast<std::size_t>(n);
    }
    buffer.clear();
    return error == 0;
  }
};

// giflib's write callback: returning 0 instead of `length` tells it that the write failed. Bytes
// wait here until 64 KiB have gathered, so a disk error can surface in a later call, or only in
// the last flush of write_gif.
int write_output(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Output*>(gif->UserData);
  if (out->error != 0) return 0;
  out->buffer.insert(out->buffer.end(), data, data + length);
  if (out->buffer.size() >= (std::size_t{1} << 16) && !out->flush()) return 0;
  return length;
}

struct MapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// GIF colour tables have power-of-two sizes, so the palette is padded with black: 5 colours give 3
// bits and a table of 8, and a single colour still gets 2 entries. The palette must hold at most
// 256 colours. Null when giflib cannot make the map.
ColourMap make_map(const std::vector<std::uint32_t>& palette) {
  const int size = 1 << GifBitSize(static_cast<int>(std::max<std::size_t>(palette.size(), 2)));
  std::vector<GifColorType> colours(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < palette.size(); ++i)
    colours[i] = GifColorType{static_cast<GifByteType>(palette[i] >> 16),
                              static_cast<GifByteType>(palette[i] >> 8),
                              static_cast<GifByteType>(palette[i])};
  return ColourMap(GifMakeMapObject(size, colours.data()));
}

// Writes the whole GIF through `gif`; false on the first failure (giflib's code in gif->Error).
bool put_frames(GifFileType* gif, int width, int height, const std::vector<RecordedFrame>& frames,
                Clock::time_point end, std::string& error) {
  // One colour table for the whole file when every frame's colours fit into it.
  std::vector<std::uint32_t> all;
  for (const RecordedFrame& f : frames)
    all.insert(all.end(), f.palette.begin(), f.palette.end());
  // The order serves twice: unique drops only neighbouring duplicates, and lower_bound below needs
  // a sorted table.
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  const bool global = all.size() <= 256;
  ColourMap global_map;
  if (global) {
    global_map = make_map(all);
    if (!global_map) {
      error = "not enough memory";
      return false;
    }
  }
  // Delays and transparency are GIF89a extensions; the version has to be chosen before the screen
  // descriptor, which writes the file's header.
  EGifSetGifVersion(gif, true);
  if (EGifPutScreenDesc(gif, width, height, 8, 0, global_map.get()) == GIF_ERROR) return false;
  // Played in a loop, as viewers expect of an animation.
  static const unsigned char kLoopName[] = "NETSCAPE2.0";
  static const unsigned char kLoopForever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 11, kLoopName) == GIF_ERROR ||
      EGifPutExtensionBlock(gif, 3, kLoopForever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif) == GIF_ERROR)
    return false;

  // Delays: each frame's start rounded to 10 ms on the recording's own clock, so that rounding
  // never adds up over a long recording.
  const Clock::time_point zero = frames.front().start;
  // Differences are taken between rounded times, not rounded themselves: starts at 0, 24 and 48 ms
  // become 0, 2 and 5, so the delays are 2 and 3, where rounding each 24 ms gap would give 2 and
  // 2.
  auto centiseconds = [&](Clock::time_point t) {
    const std::int64_t us = std::chrono::duration_cast<std::chrono::microseconds>(t - zero).count();
    return (us + kCentisecondUs / 2) / kCentisecondUs;
  };

  std::vector<std::uint8_t> indices;
  std::vector<GifPixelType> line;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const RecordedFrame& f = frames[k];
    const Clock::time_point next = k + 1 < frames.size() ? frames[k + 1].start : end;
    // The lower bound matters for the last frame, whose end may equal its start.
    std::int64_t delay =
        std::max<std::int64_t>(centiseconds(next) - centiseconds(f.start), kShortestDelay);

    const std::size_t w = static_cast<std::size_t>(f.rect.width());
    const std::size_t h = static_cast<std::size_t>(f.rect.height());
    indices.resize(w * h);
    // Holds the room available on entry and the bytes produced on return. zlib refuses data that
    // needs more room, and the second test catches data that ends too soon.
    uLongf unpacked = static_cast<uLongf>(indices.size());
    if (uncompress(indices.data(), &unpacked, f.packed.data(), f.packed.size()) != Z_OK ||
        unpacked != indices.size()) {
      error = "a recorded frame is damaged";
      return false;
    }
    // Maps the frame's own indices to those of the table in the file. With a shared table of
    // 0x000000, 0x0000FF and 0xFF0000, a frame palette of 0xFF0000, 0x000000 maps 0 to 2 and 1 to
    // 0. The search finds an exact match because every frame's colours went into `all`.
    std::array<GifPixelType, 256> to_file{};
    for (std::size_t i = 0; i < f.palette.size(); ++i)
      to_file[i] = global
                       ? static_cast<GifPixelType>(
                             std::lower_bound(all.begin(), all.end(), f.palette[i]) - all.begin())
                       : static_cast<GifPixelType>(i);
    ColourMap local_map;
    if (!global) {
      local_map = make_map(f.palette);
      if (!local_map) {
        error = "not enough memory";
        return false;
      }
    }

    // Each frame is drawn over the ones before (no disposal), covering its changed rectangle.
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = static_cast<int>(std::min<std::int64_t>(delay, kLongestDelay));
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    EGifGCBToExtension(&gcb, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
        EGifPutImageDesc(gif, f.rect.left, f.rect.top, static_cast<int>(w), static_cast<int>(h),
                         false, local_map.get()) == GIF_ERROR)
      return false;
    line.resize(w);
    for (std::size_t y = 0; y < h; ++y) {
      const std::uint8_t* src = indices.data() + y * w;
      for (std::size_t x = 0; x < w; ++x)
        line[x] = to_file[src[x]];
      if (EGifPutLine(gif, line.data(), static_cast<int>(w)) == GIF_ERROR) return false;
    }

    // A delay longer than GIF can hold goes on in frames that change nothing: one transparent
    // pixel each.
    delay -= gcb.DelayTime;
    // 700 s are 70000 centiseconds: the frame itself takes 65535 and one pause the remaining 4465.
    while (delay > 0) {
      GraphicsControlBlock pause{};
      pause.DisposalMode = DISPOSE_DO_NOT;
      pause.DelayTime = static_cast<int>(std::min<std::int64_t>(delay, kLongestDelay));
      pause.TransparentColor = 0;
      delay -= pause.DelayTime;
      EGifGCBToExtension(&pause, extension);
      // Two entries are the smallest table make_map builds. The pixel drawn has index 0, which the
      // extension declares transparent, so its black never shows.
      ColourMap pause_map = make_map({0, 0});
      GifPixelType transparent = 0;
      if (!pause_map || EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
          EGifPutImageDesc(gif, 0, 0, 1, 1, false, pause_map.get()) == GIF_ERROR ||
          EGifPutLine(gif, &transparent, 1) == GIF_ERROR)
        return false;
    }
  }
  return true;
}

std::string gif_error_text(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "the GIF encoder failed";
}

}  // namespace

GifRecorder::GifRecorder(int width, int height, RecordingLimits limits)
    : width_(width), height_(height), limits_(limits) {
  // Either both pictures are there or neither: if the second allocation fails, the first is given
  // back.
  usable_ = width > 0 && height > 0 && shown_.allocate(width, height) &&
            recorded_.allocate(width, height);
  if (!usable_) {
    shown_.release();
    recorded_.release();
  }
}

void GifRecorder::present(const raster::Surface& picture, const raster::Rect& rect,
                          Clock::time_point at) {
  std::lock_guard lock(mutex_);
  if (!usable_ || finished_ || stopped_) return;
  if (picture.width() != width_ || picture.height() != height_) return;
  const raster::Rect part = raster::intersect(rect, shown_.bounds());
  if (part.empty()) return;
  // True only for the first present that shows something; the length limit counts from here.
  if (frames_.empty() && !open_) first_ = at;
  // The open frame is left open when the length runs out, so that finish can still commit it.
  if (at - first_ >= limits_.length) {
    const long seconds =
        static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(limits_.length).count());
    stop_locked("stopped after " + std::to_string(seconds) + " s (RASTELLE_RECORD_SECONDS)");
    return;
  }
  // This must come before the copy below, as the commit encodes shown_ and would otherwise put the
  // new pixels into the old frame. With presents at 0, 5 and 25 ms, the second joins the first
  // frame and the third commits it and opens another.
  if (open_ && at - open_start_ >= kShortestFrame) commit_locked();
  if (stopped_) return;
  // Clearing the top byte keeps it from counting as a change in commit_locked's memcmp, and keeps
  // colours apart from the 0xFFFFFFFF markers used in encoding.
  for (int y = part.top; y < part.bottom; ++y) {
    const raster::Pixel* src = picture.row(y);
    raster::Pixel* dst = shown_.row(y);
    for (int x = part.left; x < part.right; ++x)
      dst[x] = src[x] & kColourBits;
  }
  if (open_) {
    open_rect_ = unite(open_rect_, part);
  } else {
    open_ = true;
    open_start_ = at;
    open_rect_ = part;
  }
}

void GifRecorder::commit_locked() {
  open_ = false;
  // The bounding box of what differs from the picture recorded so far; all of it at first.
  raster::Rect box = shown_.bounds();
  if (!frames_.empty()) {
    box = raster::Rect{};
    // Only open_rect_ needs comparing: outside it shown_ has not been written since the last
    // commit.
    const std::size_t span = static_cast<std::size_t>(open_rect_.width());
    for (int y = open_rect_.top; y < open_rect_.bottom; ++y) {
      const raster::Pixel* now = shown_.row(y) + open_rect_.left;
      const raster::Pixel* was = recorded_.row(y) + open_rect_.left;
      if (std::memcmp(now, was, span * sizeof(raster::Pixel)) == 0) continue;
      std::size_t first = 0, last = span;
      // Neither loop needs a bound, because memcmp has just found a difference in this row. If
      // offsets 3 and 7 differ, first is 3 and last is 8, one past the final change.
      while (now[first] == was[first])
        ++first;
      while (now[last - 1] == was[last - 1])
        --last;
      box = unite(box, raster::Rect{open_rect_.left + static_cast<int>(first), y,
                                    open_rect_.left + static_cast<int>(last), y + 1});
    }
    if (box.empty()) return;  // the same picture again: the frame before just lasts longer
  }
  try {
    RecordedFrame frame;
    frame.start = open_start_;
    frame.rect = box;
    encode_frame_locked(box, frame);
    if (stored_bytes_ + frame.packed.size() > limits_.max_stored_bytes) {
      stop_locked("stopped: the recording reached its memory limit of " +
                  std::to_string(limits_.max_stored_bytes >> 20) + " MiB");
      return;
    }
    stored_bytes_ += frame.packed.size() + frame.palette.size() * sizeof(std::uint32_t);
    frames_.push_back(std::move(frame));
  } catch (const std::bad_alloc&) {
    stop_locked("stopped: not enough memory");
    return;
  }
  // Done only once the frame is stored, so recorded_ stays the sum of frames_. The first frame
  // covers the whole picture and so fills all of it.
  for (int y = box.top; y < box.bottom; ++y)
    std::memcpy(recorded_.row(y) + box.left, shown_.row(y) + box.left,
                static_cast<std::size_t>(box.width()) * sizeof(raster::Pixel));
}

void GifRecorder::encode_frame_locked(const raster::Rect& box, RecordedFrame& frame) {
  const std::size_t w = static_cast<std::size_t>(box.width());
  const std::size_t h = static_cast<std::size_t>(box.height());
  indices_.resize(w * h);
  // The exact colours when there are at most 256 of them (every palette-colour program).
  ColourIndex table;
  bool exact = true;
  // Remembers the last colour so that runs of one colour skip the table. The starting value
  // matches no 24-bit colour, which forces a lookup for the first pixel.
  std::uint32_t last_colour = 0xFFFFFFFFu;
  int last_index = 0;
  for (std::size_t y = 0; y < h && exact; ++y) {
    const raster::Pixel* src = shown_.row(box.top + static_cast<int>(y)) + box.left;
    std::uint8_t* dst = indices_.data() + y * w;
    for (std::size_t x = 0; x < w; ++x) {
      if (src[x] != last_colour) {
        last_colour = src[x];
        last_index = table.find_or_add(last_colour, frame.palette);
        if (last_index < 0) {
          exact = false;
          break;
        }
      }
      dst[x] = static_cast<std::uint8_t>(last_index);
    }
  }
  // The partly filled palette and indices are replaced as a whole. The raw copy needs
  // raster::Pixel to be as wide as the 32-bit entries.
  if (!exact) {
    std::vector<std::uint32_t> pixels(w * h);
    for (std::size_t y = 0; y < h; ++y)
      std::memcpy(pixels.data() + y * w, shown_.row(box.top + static_cast<int>(y)) + box.left,
                  w * sizeof(raster::Pixel));
    frame.palette = quantise(pixels, 256, indices_);
  }
  // With room for compressBound bytes the output always fits. The exception on failure is caught
  // in commit_locked, which ends the recording.
  uLongf packed = compressBound(static_cast<uLong>(indices_.size()));
  frame.packed.resize(packed);
  if (compress2(frame.packed.data(), &packed, indices_.data(), static_cast<uLong>(indices_.size()),
                1) != Z_OK)
    throw std::bad_alloc();
  frame.packed.resize(packed);
  frame.packed.shrink_to_fit();
}

// The first reason is kept, even if the commit in finish hits the memory limit after the length
// ran out.
void GifRecorder::stop_locked(const std::string& reason) {
  if (stopped_) return;
  stopped_ = true;
  stop_reason_ = reason;
}

bool GifRecorder::finish(const std::string& path, Clock::time_point at, std::string& error) {
  error.clear();
  std::vector<RecordedFrame> frames;
  Clock::time_point end;
  {
    std::lock_guard lock(mutex_);
    if (finished_) return false;
    finished_ = true;
    if (!usable_) {
      error = width_ > 0 && height_ > 0 ? "not enough memory to record the window"
                                        : "the window has no pixels";
      return false;
    }
    if (open_) {
      // A recording cut short by its length ends with what was shown when it stopped.
      commit_locked();
    }
    // With the frames moved out, the slow encoding and disk work need no lock; presents arriving
    // meanwhile return at once because finished_ is set.
    frames.swap(frames_);
    end = std::min(at, first_ + limits_.length);
    shown_.release();
    recorded_.release();
  }
  if (frames.empty()) {
    error = "the window showed nothing";
    return false;
  }
  // Keeps the last frame's duration from being negative if `at` lies before its start.
  end = std::max(end, frames.back().start);
  return write_gif(path, width_, height_, frames, end, error);
}

std::size_t GifRecorder::frame_count() const {
  std::lock_guard lock(mutex_);
  return frames_.size();
}

std::size_t GifRecorder::stored_bytes() const {
  std::lock_guard lock(mutex_);
  return stored_bytes_;
}

std::string GifRecorder::stop_reason() const {
  std::lock_guard lock(mutex_);
  return stop_reason_;
}

bool write_gif(const std::string& path, int width, int height,
               const std::vector<RecordedFrame>& frames, Clock::time_point end,
               std::string& error) {
  if (frames.empty() || width <= 0 || height <= 0) {
    error = "nothing to write";
    return false;
  }
  // A temporary file beside the target, renamed over it once complete: a reader never sees a
  // half-written file, and a failure leaves an earlier file of that name as it was.
  std::string temp = path + ".XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // mkostemp creates the file for its owner alone; this gives it the permissions of an ordinarily
  // created file, 0644 under a umask of 022.
  fchmod(fd, 0666 & ~current_umask());
  Output out;
  out.fd = fd;
  int code = 0;
  bool ok = false;
  if (GifFileType* gif = EGifOpen(&out, write_output, &code)) {
    ok = put_frames(gif, width, height, frames, end, error);
    // Read before EGifCloseFile, which frees gif. Closing also writes the GIF's trailer, so the
    // final flush has to follow it.
    if (!ok && error.empty()) error = gif_error_text(gif->Error);
    if (EGifCloseFile(gif, &code) == GIF_ERROR && ok) {
      ok = false;
      error = gif_error_text(code);
    }
  } else {
    error = gif_error_text(code);
  }
  if (!out.flush()) {
    // The system's reason beats giflib's "write failed".
    error = std::strerror(out.error);
    ok = false;
  }
  // The data must reach the disk before the rename, or a crash could leave the target name on an
  // incomplete file.
  if (ok && fsync(fd) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace rastelle::recording
