/*
 * Loads a picture file and draws it scaled into a page, in three separate steps. read_picture_file
 * fills a byte vector, decode_picture picks a decoder by signature and gives a LoadedPicture with
 * pixels or a metafile in it, and draw_picture sends that to the matching drawing routine. Only
 * the last step touches the page, so the first two can run before the drawing lock is taken. A
 * failed decode travels on as an empty LoadedPicture, which draws nothing.
 */
#include "image/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>

#include "platform/raster/geometry.h"

namespace rastelle::image {
namespace {

// The decoder is a template argument, so each instance is a plain function that fits the table
// below. Default arguments are lost through a function pointer, hence the explicit limit.
template <std::optional<Picture> (*decoder)(std::span<const std::uint8_t>, std::int64_t)>
LoadedPicture decode_pixels(std::span<const std::uint8_t> bytes) {
  LoadedPicture loaded;
  loaded.pixels = decoder(bytes, kMaxPicturePixels);
  return loaded;
}

// Read and checked whole here, before the drawing lock; played into the page under it.
LoadedPicture decode_metafile(std::span<const std::uint8_t> bytes) {
  LoadedPicture loaded;
  loaded.metafile = read_metafile(bytes);
  return loaded;
}

constexpr PictureFormat kFormats[] = {
    {"BMP", looks_like_bmp, decode_pixels<decode_bmp_picture>},
    {"PNG", looks_like_png, decode_pixels<decode_png_picture>},
    {"JPEG", looks_like_jpeg, decode_pixels<decode_jpeg_picture>},
    {"GIF", looks_like_gif, decode_pixels<decode_gif_picture>},
    {"ICO", looks_like_icon, decode_pixels<decode_icon_picture>},
    {"metafile", looks_like_metafile, decode_metafile},
};

// Closes the descriptor on every return path. Copying is deleted because two owners would close
// the same number twice.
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

// Rounds to nearest: 200 over 100 at opacity 128 gives 25600 + 12700 = 38300, and (38300 + 127) /
// 255 = 150. The top byte of the result stays 0, as in the opaque path.
inline raster::Pixel blend(raster::Pixel over, raster::Pixel under) {
  const std::uint32_t a = over >> 24, b = 255 - a;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t v = ((over >> shift) & 0xFF) * a + ((under >> shift) & 0xFF) * b;
    out |= ((v + 127) / 255) << shift;
  }
  return out;
}

// The source position of destination position i of n, for a source of size m: the source pixel
// under the destination pixel's centre.
inline std::int64_t nearest(std::int64_t i, std::int64_t n, std::int64_t m) {
  // For i from 0 to n - 1 the result stays below m. Shrinking 5 pixels to 2 picks 5 / 4 = 1 and 15
  // / 4 = 3.
  return ((2 * i + 1) * m) / (2 * n);
}

void draw_pixels(raster::DeviceContext& page, std::int64_t left, std::int64_t top,
                 std::int64_t width, std::int64_t height, const Picture& picture) {
  if (page.surface == nullptr) return;
  const raster::Surface& src = picture.pixels;
  if (src.width() <= 0 || src.height() <= 0) return;
  const raster::Rect drawable = page.drawable();
  const std::int64_t dl = left + page.origin.x, dt = top + page.origin.y;
  const std::int64_t x0 = std::max<std::int64_t>(dl, drawable.left);
  const std::int64_t x1 = std::min<std::int64_t>(dl + width, drawable.right);
  const std::int64_t y0 = std::max<std::int64_t>(dt, drawable.top);
  const std::int64_t y1 = std::min<std::int64_t>(dt + height, drawable.bottom);
  // Ranges are half-open, so equal ends mean nothing is visible. Returning here also keeps the
  // column count below positive.
  if (x0 >= x1 || y0 >= y1) return;

  // The source column of every visible destination column, worked out once.
  std::vector<std::int32_t> columns(static_cast<std::size_t>(x1 - x0));
  // Positions count from dl, not x0, so clipping doesn't shift the picture: with dl = -10 and x0 =
  // 0, the first visible column is number 10.
  for (std::int64_t x = x0; x < x1; ++x)
    columns[x - x0] = static_cast<std::int32_t>(nearest(x - dl, width, src.width()));
  raster::Surface& dst = *page.surface;
  for (std::int64_t y = y0; y < y1; ++y) {
    const raster::Pixel* in = src.row(static_cast<int>(nearest(y - dt, height, src.height())));
    raster::Pixel* out = dst.row(static_cast<int>(y)) + x0;
    const std::size_t n = columns.size();
    if (!picture.has_alpha) {
      for (std::size_t i = 0; i < n; ++i)
        out[i] = in[columns[i]] & 0x00FFFFFFu;
      continue;
    }
    // Opacity 0 leaves the page pixel as it was.
    for (std::size_t i = 0; i < n; ++i) {
      const raster::Pixel p = in[columns[i]];
      const std::uint32_t a = p >> 24;
      if (a == 255)
        out[i] = p & 0x00FFFFFFu;
      else if (a != 0)
        out[i] = blend(p, out[i]);
    }
  }
}

}  // namespace

void settle_alpha(Picture& picture) {
  const raster::Pixel* p = picture.pixels.data();
  const std::int64_t n = std::int64_t{picture.pixels.width()} * picture.pixels.height();
  // If no pixel differs from 255, the top bytes already hold the promised value and need no
  // writing. An empty picture gets false.
  picture.has_alpha = std::any_of(p, p + n, [](raster::Pixel v) { return (v >> 24) != 0xFF; });
}

std::span<const PictureFormat> picture_formats() {
  return kFormats;
}

LoadedPicture decode_picture(std::span<const std::uint8_t> bytes) {
  // The first matching signature decides; if its decoder fails, no later format is tried.
  for (const PictureFormat& format : kFormats)
    if (format.sniff(bytes)) return format.decode(bytes);
  return {};
}

FileRead read_picture_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
  // Not blocking on open: a named pipe without a writer would wait for ever.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return FileRead::kUnreadable;
  struct stat info;
  // Checks the open descriptor, not the path, so the file tested is the file read. Pipes, devices
  // and directories stop here.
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
  // A read may return fewer bytes than asked, so it repeats from done. An empty file skips the
  // loop and counts as read.
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FileRead::kUnreadable;  // an error, or a file cut short meanwhile
    done += static_cast<std::size_t>(n);
  }
  return FileRead::kRead;
}

void draw_picture(raster::DeviceContext& page, std::int64_t left, std::int64_t top,
                  std::int64_t width, std::int64_t height, const LoadedPicture& picture) {
  // The scaling divides by these sizes, so zero must not get through.
  if (width <= 0 || height <= 0) return;
  if (picture.pixels)
    draw_pixels(page, left, top, width, height, *picture.pixels);
  else if (picture.metafile)
    play_metafile(*picture.metafile, page, left, top, width, height);
}

}  // namespace rastelle::image
