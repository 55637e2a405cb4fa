/*
 * Picks a picture's format by its leading bytes, loads files into memory and decodes them, either
 * whole at natural size or staged for a page. Staging takes three steps: the constructor records
 * the page's geometry and the visible part of the target, decode stretches rows through a Sink
 * into a surface of just that size, and draw_onto blends the surface onto the page. Decoding
 * itself never touches the page, so it can run without holding it. Before drawing, fits tells
 * whether the page still has the geometry the part was cut for.
 */
#include "image/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "image/surface_sink.h"
#include "platform/raster/blit.h"
#include "platform/raster/row_stretch.h"

namespace rastelle::image {
namespace {

// Tried in order, and the first sniff that matches wins. A null decode_rows marks a format that is
// played instead of delivered as rows, so callers test for it before calling.
constexpr PictureFormat kFormats[] = {
    {"BMP", looks_like_bmp, decode_bmp_rows},    {"PNG", looks_like_png, decode_png_rows},
    {"JPEG", looks_like_jpeg, decode_jpeg_rows}, {"GIF", looks_like_gif, decode_gif_rows},
    {"ICO", looks_like_icon, decode_icon_rows},  {"metafile", looks_like_metafile, nullptr},
};

// Owns the descriptor, so every return of read_picture_file closes it. Copies are deleted because
// two owners would close the same number twice.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

raster::StretchTarget stretch_target(const PictureTarget& t) {
  return raster::StretchTarget{t.left, t.top, t.width, t.height};
}

}  // namespace

std::span<const PictureFormat> picture_formats() {
  return kFormats;
}

const PictureFormat* find_picture_format(std::span<const std::uint8_t> bytes) {
  for (const PictureFormat& format : kFormats)
    if (format.sniff(bytes)) return &format;
  return nullptr;
}

LoadedPicture decode_picture(std::span<const std::uint8_t> bytes) {
  LoadedPicture loaded;
  const PictureFormat* format = find_picture_format(bytes);
  if (format == nullptr) return loaded;
  if (format->decode_rows == nullptr) {
    loaded.metafile = read_metafile(bytes);
    return loaded;
  }
  Picture picture;
  SurfaceSink sink(picture.pixels);
  if (!format->decode_rows(bytes, kMaxPicturePixels, sink)) return loaded;
  // Must follow the decoding, since a single pixel that is not opaque, in whichever row, decides
  // has_alpha.
  settle_alpha(picture);
  loaded.pixels = std::move(picture);
  return loaded;
}

FileRead read_picture_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // Not blocking on open: a named pipe without a writer would wait for ever.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return FileRead::kUnreadable;
  struct stat info;
  // Checks the opened descriptor, not the path, so the file tested is the file read. A non-regular
  // file leaves errno as the caller set it, which lets readimagefile tell this case from a system
  // error.
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0)
    return FileRead::kUnreadable;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > kMaxPictureFileBytes) return FileRead::kNoMemory;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return FileRead::kNoMemory;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    // A read may return less than asked, so done advances until the size taken from fstat is
    // reached; bytes appended later are ignored.
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FileRead::kUnreadable;  // an error, or a file cut short meanwhile
    done += static_cast<std::size_t>(n);
  }
  return FileRead::kRead;
}

// The decoder's rows, stretched into the visible part as they come.
class StagedPicture::Sink final : public RowSink {
 public:
  explicit Sink(StagedPicture& picture) : picture_(picture) {}

  bool begin(int width, int height) override {
    stretch_.reset();
    // A fresh, transparent part each time: a decoder that starts over forgets what it gave.
    raster::Surface& part = picture_.pixels_;
    if (!part.allocate(static_cast<int>(picture_.visible_.width()),
                       static_cast<int>(picture_.visible_.height())))
      return false;
    dc_.surface = &part;
    // Shifts the origin so the visible part's corner becomes pixel 0. With origin.x 10 and
    // visible_.left 5 it is 5, so a target.left of -30 lands at -25 and the first 25 columns are
    // cut off.
    dc_.origin = raster::Point{picture_.geometry_.origin.x - picture_.visible_.left,
                               picture_.geometry_.origin.y - picture_.visible_.top};
    // Copies pixels with their opacity unblended; the blending happens once, in draw_onto.
    stretch_.emplace(dc_, stretch_target(picture_.target_), width, height, raster::BlitOp::kCopy);
    return stretch_->active();
  }
  bool wants(int y) const override { return stretch_ && stretch_->wants(y); }
  void row(int y, const raster::Pixel* pixels, int first, int step) override {
    if (stretch_) stretch_->put(y, pixels, first, step);
  }

 private:
  StagedPicture& picture_;
  raster::DeviceContext dc_;
  std::optional<raster::RowStretch> stretch_;
};

StagedPicture::Geometry StagedPicture::geometry_of(const raster::DeviceContext& page) {
  Geometry g;
  if (page.surface != nullptr) {
    g.width = page.surface->width();
    g.height = page.surface->height();
  }
  g.origin = page.origin;
  g.has_clip = page.has_clip;
  g.clip = page.clip;
  return g;
}

StagedPicture::StagedPicture(const raster::DeviceContext& page, const PictureTarget& target)
    : geometry_(geometry_of(page)), target_(target) {
  if (page.surface == nullptr || target.width <= 0 || target.height <= 0) return;
  const raster::Rect area = page.drawable();
  // Moves the target into surface coordinates before clipping. With left -30, width 100, origin.x
  // 10 and a drawable area from 5 to 640, it spans -20 to 80 and 5 to 80 stays visible.
  const std::int64_t left = target.left + page.origin.x, top = target.top + page.origin.y;
  const std::int64_t x0 = std::max<std::int64_t>(left, area.left);
  const std::int64_t y0 = std::max<std::int64_t>(top, area.top);
  const std::int64_t x1 = std::min<std::int64_t>(left + target.width, area.right);
  const std::int64_t y1 = std::min<std::int64_t>(top + target.height, area.bottom);
  // Within the page when not empty, so the corners fit in int.
  if (x0 < x1 && y0 < y1)
    visible_ = raster::Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                            static_cast<int>(y1)};
}

bool StagedPicture::decode(const PictureFormat& format, std::span<const std::uint8_t> bytes,
                           std::int64_t max_pixels) {
  decoded_ = false;
  if (visible_.empty() || format.decode_rows == nullptr) return false;
  Sink sink(*this);
  decoded_ = format.decode_rows(bytes, max_pixels, sink);
  // Rows delivered before the failure are dropped, and draw_onto then does nothing.
  if (!decoded_) pixels_.release();
  return decoded_;
}

bool StagedPicture::fits(const raster::DeviceContext& page) const {
  return geometry_of(page) == geometry_;
}

void StagedPicture::draw_onto(raster::DeviceContext& page) const {
  if (!decoded_) return;
  // Takes the origin off again, as visible_ is in surface coordinates: 5 with origin.x 10 gives
  // -5.
  const raster::Point at{static_cast<int>(std::int64_t{visible_.left} - page.origin.x),
                         static_cast<int>(std::int64_t{visible_.top} - page.origin.y)};
  raster::bit_blt(page, at, pixels_.view(), raster::BlitOp::kAlphaOver);
}

}  // namespace rastelle::image
