#include "runtime/recording/gif_recorder.h"

#include <gif_lib.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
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
  // The index of `colour`, or -1 when it has none.
  int find(std::uint32_t colour) const {
    for (std::size_t slot = (colour * 2654435761u) >> (32 - kBits);;
         slot = (slot + 1) & (kSize - 1)) {
      if (keys_[slot] == colour) return values_[slot];
      if (keys_[slot] == kEmpty) return -1;
    }
  }
  // The index of `colour`, adding it when new; -1 when a 257th colour would be needed.
  int find_or_add(std::uint32_t colour, std::vector<std::uint32_t>& palette) {
    std::size_t slot = (colour * 2654435761u) >> (32 - kBits);
    for (;;) {
      if (keys_[slot] == colour) return values_[slot];
      if (keys_[slot] == kEmpty) {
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

std::string gif_error_text(int code) {
  const char* text = GifErrorString(code);
  return text != nullptr ? text : "the GIF encoder failed";
}

// Output through giflib goes wherever `into` points: a frame's bytes are gathered before they
// are written, so that a frame that would pass the size limit is left out whole.
int gather_output(GifFileType* gif, const GifByteType* data, int length) {
  auto* into = *static_cast<std::vector<std::uint8_t>**>(gif->UserData);
  into->insert(into->end(), data, data + length);
  return length;
}

// Deflated indices of a frame that waits for its file.
void pack(RecordedFrame& frame) {
  uLongf packed = compressBound(static_cast<uLong>(frame.indices.size()));
  frame.packed.resize(packed);
  if (compress2(frame.packed.data(), &packed, frame.indices.data(),
                static_cast<uLong>(frame.indices.size()), 1) != Z_OK)
    throw std::bad_alloc();
  frame.packed.resize(packed);
  frame.packed.shrink_to_fit();
  frame.indices = {};
}

bool unpack(RecordedFrame& frame) {
  const std::size_t size =
      static_cast<std::size_t>(frame.rect.width()) * static_cast<std::size_t>(frame.rect.height());
  frame.indices.resize(size);
  uLongf unpacked = static_cast<uLongf>(size);
  if (uncompress(frame.indices.data(), &unpacked, frame.packed.data(), frame.packed.size()) !=
          Z_OK ||
      unpacked != size)
    return false;
  frame.packed = {};
  return true;
}

std::string size_limit_reason(std::size_t limit) {
  return "stopped: the recording reached its size limit of " + std::to_string(limit >> 20) + " MiB";
}

}  // namespace

// The GIF file while it is written: its header (the colour table left to fill in at the end),
// then one frame after another, each as soon as the next one says how long it lasts.
class GifRecorder::Writer {
 public:
  // Makes the temporary file and writes the header; false with the reason.
  bool open(const std::string& path, int width, int height, std::string& error) {
    if (!file_.open(path.c_str())) {
      error = std::strerror(errno);
      return false;
    }
    int code = 0;
    into_ = &bytes_;
    gif_ = EGifOpen(&into_, gather_output, &code);
    if (gif_ == nullptr) {
      error = gif_error_text(code);
      return false;
    }
    // The table of 256 entries, black until the end; every frame's code size is its own.
    const ColourMap table = make_map(std::vector<std::uint32_t>(256, 0));
    EGifSetGifVersion(gif_, true);
    if (!table || EGifPutScreenDesc(gif_, width, height, 8, 0, table.get()) == GIF_ERROR) {
      error = table ? gif_error_text(gif_->Error) : "not enough memory";
      return false;
    }
    // Played in a loop, as viewers expect of an animation.
    static const unsigned char kLoopName[] = "NETSCAPE2.0";
    static const unsigned char kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 11, kLoopName) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, 3, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
      error = gif_error_text(gif_->Error);
      return false;
    }
    for (int bits = 1; bits <= 8; ++bits) {
      code_size_maps_[bits] = make_map(std::vector<std::uint32_t>(std::size_t{1} << bits, 0));
      if (!code_size_maps_[bits]) {
        error = "not enough memory";
        return false;
      }
    }
    return write_out(error);
  }

  ~Writer() { close_encoder(); }

  std::string target() const { return file_.target(); }
  // Bytes written, and gathered to be written.
  std::size_t size() const { return static_cast<std::size_t>(file_.size()) + bytes_.size(); }

  // Writes the frame, shown until `next`, its delay counted on the clock that starts at `zero`.
  // With a limit, a frame that would take the file past it is left out: false with `too_large`
  // set. False with the reason on failure.
  bool write_frame(const RecordedFrame& f, Clock::time_point zero, Clock::time_point next,
                   std::optional<std::size_t> limit, bool& too_large, std::string& error) {
    too_large = false;
    frame_bytes_.clear();
    into_ = &frame_bytes_;
    const bool encoded = encode(f, zero, next, error);
    into_ = &bytes_;
    if (!encoded) return false;
    if (limit && size() + frame_bytes_.size() + 1 > *limit) {
      too_large = true;
      return false;
    }
    bytes_.insert(bytes_.end(), frame_bytes_.begin(), frame_bytes_.end());
    if (bytes_.size() >= (std::size_t{1} << 16) && !write_out(error)) return false;
    return true;
  }

  // The trailer and the colour table, then the file in place of its path.
  bool finish(std::string& error) {
    if (!close_encoder()) {
      error = "the GIF encoder failed";
      return false;
    }
    if (!write_out(error)) return false;
    std::vector<std::uint8_t> table(256 * 3, 0);
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      table[3 * i] = static_cast<std::uint8_t>(colours_[i] >> 16);
      table[3 * i + 1] = static_cast<std::uint8_t>(colours_[i] >> 8);
      table[3 * i + 2] = static_cast<std::uint8_t>(colours_[i]);
    }
    // The table follows the signature (6 bytes) and the screen descriptor (7).
    if (!file_.write_at(13, table) || !file_.commit()) {
      error = std::strerror(errno);
      return false;
    }
    return true;
  }

 private:
  bool write_out(std::string& error) {
    if (!bytes_.empty() && !file_.write(bytes_)) {
      error = std::strerror(errno);
      return false;
    }
    bytes_.clear();
    // Written as it comes, the file is mostly on the disk when the recording ends.
    if (file_.size() - flushed_ >= (std::uint64_t{8} << 20)) {
      file_.start_flush();
      flushed_ = file_.size();
    }
    return true;
  }

  bool close_encoder() {
    if (gif_ == nullptr) return true;
    int code = 0;
    const bool closed = EGifCloseFile(gif_, &code) != GIF_ERROR;
    gif_ = nullptr;
    return closed;
  }

  // The frame's indices in the file's table where its colours fit there, else in its own.
  bool encode(const RecordedFrame& f, Clock::time_point zero, Clock::time_point next,
              std::string& error) {
    auto centiseconds = [&](Clock::time_point t) {
      const std::int64_t us =
          std::chrono::duration_cast<std::chrono::microseconds>(t - zero).count();
      return (us + kCentisecondUs / 2) / kCentisecondUs;
    };
    std::int64_t delay =
        std::max<std::int64_t>(centiseconds(next) - centiseconds(f.start), kShortestDelay);

    std::size_t missing = 0;
    for (const std::uint32_t colour : f.palette)
      missing += lookup_.find(colour) < 0;
    const bool shared = colours_.size() + missing <= 256;
    std::array<GifPixelType, 256> to_file{};
    int largest = 0;
    for (std::size_t i = 0; i < f.palette.size(); ++i) {
      to_file[i] = static_cast<GifPixelType>(shared ? lookup_.find_or_add(f.palette[i], colours_)
                                                    : static_cast<int>(i));
      largest = std::max<int>(largest, to_file[i]);
    }
    ColourMap own_map;
    if (!shared) {
      own_map = make_map(f.palette);
      if (!own_map) {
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
    // giflib forgets, without freeing it, the copy of an earlier frame's own colour table when
    // the next frame has none: let it go here.
    if (!own_map && gif_->Image.ColorMap != nullptr) {
      GifFreeMapObject(gif_->Image.ColorMap);
      gif_->Image.ColorMap = nullptr;
    }
    const int w = f.rect.width(), h = f.rect.height();
    if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR) {
      error = gif_error_text(gif_->Error);
      return false;
    }
    // A frame in the file's table gets the code size its largest index needs: giflib takes it
    // from the screen's table, standing in for the real one for that moment.
    ColorMapObject* screen = gif_->SColorMap;
    if (!own_map) gif_->SColorMap = code_size_maps_[std::max(1, GifBitSize(largest + 1))].get();
    const bool described =
        EGifPutImageDesc(gif_, f.rect.left, f.rect.top, w, h, false, own_map.get()) != GIF_ERROR;
    gif_->SColorMap = screen;
    if (!described) {
      error = gif_error_text(gif_->Error);
      return false;
    }
    line_.resize(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* src = f.indices.data() + static_cast<std::size_t>(y) * w;
      for (int x = 0; x < w; ++x)
        line_[static_cast<std::size_t>(x)] = to_file[src[x]];
      if (EGifPutLine(gif_, line_.data(), w) == GIF_ERROR) {
        error = gif_error_text(gif_->Error);
        return false;
      }
    }

    // A delay longer than GIF can hold goes on in frames that change nothing: one transparent
    // pixel each.
    delay -= gcb.DelayTime;
    while (delay > 0) {
      GraphicsControlBlock pause{};
      pause.DisposalMode = DISPOSE_DO_NOT;
      pause.DelayTime = static_cast<int>(std::min<std::int64_t>(delay, kLongestDelay));
      pause.TransparentColor = 0;
      delay -= pause.DelayTime;
      EGifGCBToExtension(&pause, extension);
      ColourMap pause_map = make_map({0, 0});
      GifPixelType transparent = 0;
      if (!pause_map || EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_ERROR ||
          EGifPutImageDesc(gif_, 0, 0, 1, 1, false, pause_map.get()) == GIF_ERROR ||
          EGifPutLine(gif_, &transparent, 1) == GIF_ERROR) {
        error = pause_map ? gif_error_text(gif_->Error) : "not enough memory";
        return false;
      }
    }
    return true;
  }

  FileReplacement file_;
  GifFileType* gif_ = nullptr;
  std::vector<std::uint8_t>* into_ = nullptr;  // where giflib's output goes now
  std::vector<std::uint8_t> bytes_;            // gathered for the file
  std::vector<std::uint8_t> frame_bytes_;      // the frame being encoded
  std::uint64_t flushed_ = 0;
  std::vector<std::uint32_t> colours_;  // the file's table, in the order the colours came
  ColourIndex lookup_;                  // ... and where each one is
  std::array<ColourMap, 9> code_size_maps_;
  std::vector<GifPixelType> line_;
};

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

GifRecorder::~GifRecorder() = default;

void GifRecorder::present(const raster::Surface& picture, const raster::Rect& rect,
                          Clock::time_point at) {
  std::lock_guard lock(mutex_);
  if (!usable_ || finished_ || stopped_) return;
  if (picture.width() != width_ || picture.height() != height_) return;
  const raster::Rect part = raster::intersect(rect, shown_.bounds());
  if (part.empty()) return;
  if (frames_ == 0 && !open_) first_ = at;
  if (at - first_ >= limits_.length) {
    const long seconds =
        static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(limits_.length).count());
    stop_locked("stopped after " + std::to_string(seconds) + " s (RASTELLE_RECORD_SECONDS)");
    return;
  }
  if (open_ && at - open_start_ >= kShortestFrame) commit_locked();
  if (stopped_) return;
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
  if (frames_ > 0) {
    box = raster::Rect{};
    const std::size_t span = static_cast<std::size_t>(open_rect_.width());
    for (int y = open_rect_.top; y < open_rect_.bottom; ++y) {
      const raster::Pixel* now = shown_.row(y) + open_rect_.left;
      const raster::Pixel* was = recorded_.row(y) + open_rect_.left;
      if (std::memcmp(now, was, span * sizeof(raster::Pixel)) == 0) continue;
      std::size_t first = 0, last = span;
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
    keep_frame_locked(std::move(frame));
  } catch (const std::bad_alloc&) {
    stop_locked("stopped: not enough memory");
    return;
  }
  if (stopped_) return;  // the frame was not kept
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
  if (!exact) {
    std::vector<std::uint32_t> pixels(w * h);
    for (std::size_t y = 0; y < h; ++y)
      std::memcpy(pixels.data() + y * w, shown_.row(box.top + static_cast<int>(y)) + box.left,
                  w * sizeof(raster::Pixel));
    frame.palette = quantise(pixels, 256, indices_);
  }
  frame.indices.assign(indices_.begin(), indices_.end());
}

// The first reason is kept, even if the commit in finish hits the memory limit after the length
// ran out.
void GifRecorder::stop_locked(const std::string& reason) {
  if (stopped_) return;
  stopped_ = true;
  stop_reason_ = reason;
}

void GifRecorder::keep_frame_locked(RecordedFrame&& frame) {
  if (frames_ == 0) first_frame_ = frame.start;
  if (writer_ == nullptr) {
    // Before the file starts: the frame waits, compressed, within the size limit.
    pack(frame);
    const std::size_t bytes = frame.packed.size() + frame.palette.size() * sizeof(std::uint32_t);
    if (waiting_bytes_ + bytes > limits_.max_stored_bytes) {
      stop_locked(size_limit_reason(limits_.max_stored_bytes));
      return;
    }
    waiting_bytes_ += bytes;
    waiting_.push_back(std::move(frame));
    ++frames_;
    return;
  }
  // The frame before lasts until this one: it goes into the file now, this one waits.
  if (!waiting_.empty()) {
    bool too_large = false;
    std::string error;
    const bool written = writer_->write_frame(waiting_.front(), first_frame_, frame.start,
                                              limits_.max_stored_bytes, too_large, error);
    waiting_.clear();
    if (!written) {
      // The file ends with the frames before it: the last of them lasts until this one.
      --frames_;
      if (too_large)
        stop_locked(size_limit_reason(limits_.max_stored_bytes));
      else
        fail_locked(error);
      return;
    }
  }
  waiting_.push_back(std::move(frame));
  ++frames_;
}

bool GifRecorder::start_file_locked(const std::string& path, std::string& error) {
  if (writer_ != nullptr) return true;
  auto writer = std::make_unique<Writer>();
  if (!writer->open(path, width_, height_, error)) return false;
  // The frames that waited go in now, each lasting until the next; the last one waits on.
  for (std::size_t k = 0; k < waiting_.size(); ++k) {
    if (!unpack(waiting_[k])) {
      error = "a recorded frame is damaged";
      return false;
    }
    if (k + 1 == waiting_.size()) break;
    bool too_large = false;
    if (!writer->write_frame(waiting_[k], first_frame_, waiting_[k + 1].start, std::nullopt,
                             too_large, error))
      return false;
    waiting_[k] = RecordedFrame{};
  }
  if (!waiting_.empty()) waiting_.erase(waiting_.begin(), waiting_.end() - 1);
  waiting_bytes_ = 0;
  writer_ = std::move(writer);
  path_ = path;
  return true;
}

bool GifRecorder::start_file(const std::string& path, std::string& error) {
  error.clear();
  std::lock_guard lock(mutex_);
  if (finished_ || refused_ || writer_ != nullptr || !usable_) return writer_ != nullptr;
  try {
    if (start_file_locked(path, error)) return true;
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
  }
  // Nothing more is recorded: there is nowhere to put it.
  refused_ = true;
  stopped_ = true;
  waiting_.clear();
  shown_.release();
  recorded_.release();
  return false;
}

std::string GifRecorder::path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

std::string GifRecorder::target() const {
  std::lock_guard lock(mutex_);
  return writer_ != nullptr ? writer_->target() : std::string();
}

void GifRecorder::fail_locked(const std::string& reason) {
  if (failure_.empty()) failure_ = reason;
  stopped_ = true;
}

bool GifRecorder::finish(const std::string& path, Clock::time_point at, std::string& error) {
  error.clear();
  std::lock_guard lock(mutex_);
  if (finished_) return false;
  finished_ = true;
  if (!usable_) {
    error = width_ > 0 && height_ > 0 ? "not enough memory to record the window"
                                      : "the window has no pixels";
    return false;
  }
  if (refused_) return false;  // already said
  try {
    // A recording cut short by its length ends with what was shown when it stopped.
    if (open_ && failure_.empty()) commit_locked();
    shown_.release();
    recorded_.release();
    const bool written = [&] {
      if (!failure_.empty()) {
        error = failure_;
        return false;
      }
      if (frames_ == 0) {
        error = "the window showed nothing";
        return false;
      }
      if (!start_file_locked(path, error)) return false;
      if (!waiting_.empty()) {
        const RecordedFrame& last = waiting_.back();
        const Clock::time_point end = std::max(std::min(at, first_ + limits_.length), last.start);
        bool too_large = false;
        if (!writer_->write_frame(last, first_frame_, end, std::nullopt, too_large, error))
          return false;
      }
      return writer_->finish(error);
    }();
    waiting_.clear();
    writer_.reset();  // removes the temporary file when the file was not written
    return written;
  } catch (const std::bad_alloc&) {
    waiting_.clear();
    writer_.reset();
    error = "not enough memory";
    return false;
  }
}

std::size_t GifRecorder::frame_count() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

std::size_t GifRecorder::stored_bytes() const {
  std::lock_guard lock(mutex_);
  return waiting_bytes_ + (writer_ != nullptr ? writer_->size() : 0);
}

std::string GifRecorder::stop_reason() const {
  std::lock_guard lock(mutex_);
  return stop_reason_;
}

}  // namespace rastelle::recording
