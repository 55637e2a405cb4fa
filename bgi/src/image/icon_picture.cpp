// Icon (.ico) and cursor (.cur) files: a directory of entries, each a PNG file or a DIB whose
// colour bits are followed by a 1-bit mask. The largest entry is drawn, the deepest of those.
#include <algorithm>
#include <vector>

#include "image/byte_io.h"
#include "image/dib_decode.h"
#include "image/dib_header.h"
#include "image/picture.h"
#include "image/row_filters.h"

namespace rastelle::image {
namespace {

constexpr std::size_t kDirectoryHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;
// Entries tried, best first, before the file is given up: a damaged best entry falls back to
// the next ones, and a file of thousands of broken entries costs no more than a few.
constexpr std::size_t kMaxAttempts = 4;

struct Entry {
  std::span<const std::uint8_t> data;
  std::int64_t area = 0;
  int depth = 0;  // bits per pixel, as the entry's own data states it
};

// What an entry's own data says of its size and depth; false for data that is neither a PNG
// file nor a DIB header.
bool measure(Entry& e) {
  if (looks_like_png(e.data)) {
    // IHDR: width and height (big-endian) at 16 and 20, bit depth at 24, colour type at 25.
    if (e.data.size() < 26) return false;
    auto be32 = [&](std::size_t at) {
      return (std::uint32_t{e.data[at]} << 24) | (std::uint32_t{e.data[at + 1]} << 16) |
             (std::uint32_t{e.data[at + 2]} << 8) | e.data[at + 3];
    };
    static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
    const unsigned colour_type = e.data[25];
    // Two 32-bit sizes: their product fits in 64 unsigned bits, not always in 64 signed ones.
    e.area = static_cast<std::int64_t>(
        std::min<std::uint64_t>(std::uint64_t{be32(16)} * be32(20), INT64_MAX));
    e.depth = e.data[24] * (colour_type < 7 ? kChannels[colour_type] : 0);
    return true;
  }
  const auto header = read_dib_header(e.data);
  if (!header) return false;
  const BITMAPINFOHEADER& f = header->fields;
  e.area = std::int64_t{std::max(f.biWidth, 0)} * (std::max(f.biHeight, 0) / 2);
  e.depth = f.biBitCount;
  return true;
}

// The rows of an entry without alpha, made opaque, with the pixels its mask sets transparent.
class MaskedRows final : public RowSink {
 public:
  // mask: the mask's rows, bottom-up, stride bytes each; null when the entry has no room for it.
  MaskedRows(RowSink& next, const std::uint8_t* mask, std::uint64_t stride)
      : next_(next), mask_(mask), stride_(stride) {}
  bool begin(int width, int height) override {
    row_.resize(static_cast<std::size_t>(width));
    height_ = height;
    return next_.begin(width, height);
  }
  bool wants(int y) const override { return next_.wants(y); }
  void row(int y, const raster::Pixel* pixels, int, int) override {
    const std::uint8_t* in =
        mask_ != nullptr ? mask_ + static_cast<std::uint64_t>(height_ - 1 - y) * stride_ : nullptr;
    for (std::size_t x = 0; x < row_.size(); ++x) {
      const bool hidden = in != nullptr && ((in[x >> 3] >> (7 - (x & 7))) & 1) != 0;
      row_[x] = hidden ? pixels[x] & 0x00FFFFFFu : pixels[x] | 0xFF000000u;
    }
    next_.row(y, row_.data());
  }

 private:
  RowSink& next_;
  const std::uint8_t* mask_;
  std::uint64_t stride_;
  int height_ = 0;
  std::vector<raster::Pixel> row_;
};

bool decode_dib_entry(std::span<const std::uint8_t> data, std::int64_t max_pixels, RowSink& sink) {
  const auto header = read_dib_header(data);
  if (!header) return false;
  DibParts parts;
  parts.header = *header;
  BITMAPINFOHEADER& f = parts.header.fields;
  const unsigned bits = f.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  if (header->info_form && f.biCompression != BI_RGB) return false;
  if (!header->info_form && (bits == 16 || bits == 32)) return false;
  // The stated height counts the colour rows and the mask rows.
  if (f.biHeight <= 1 || f.biWidth <= 0) return false;
  f.biHeight /= 2;
  const std::uint64_t width = static_cast<std::uint64_t>(f.biWidth);
  const std::uint64_t height = static_cast<std::uint64_t>(f.biHeight);

  const std::uint64_t entries =
      bits <= 8 ? std::min<std::uint64_t>(colour_count(parts.header), std::uint64_t{1} << bits) : 0;
  const std::uint64_t bits_at = parts.header.header_size() + entries * parts.header.entry_size();
  if (bits_at > data.size()) return false;
  parts.colour_table = data.subspan(parts.header.header_size());
  parts.bits = data.subspan(static_cast<std::size_t>(bits_at));
  // 32-bit entries carry alpha in each pixel's fourth byte; when any pixel uses it, the mask
  // plays no part.
  if (bits == 32) {
    parts.masks = {0x00FF0000u, 0x0000FF00u, 0xFFu, 0xFF000000u};
    AlphaSearch search;
    if (!decode_dib_rows(parts, max_pixels, search)) return false;
    if (search.found()) return decode_dib_rows(parts, max_pixels, sink);
  }
  // The mask follows the colour rows: 1-bit rows, bottom-up, a set bit leaving the screen as
  // it was. An entry without room for it is drawn opaque.
  const std::uint64_t mask_at = row_bytes(width, bits) * height;
  const std::uint64_t mask_stride = row_bytes(width, 1);
  const bool has_mask =
      mask_at <= parts.bits.size() && parts.bits.size() - mask_at >= mask_stride * height;
  MaskedRows masked(sink, has_mask ? parts.bits.data() + mask_at : nullptr, mask_stride);
  return decode_dib_rows(parts, max_pixels, masked);
}

}  // namespace

bool looks_like_icon(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kDirectoryHeaderSize + kEntrySize) return false;
  const unsigned type = bytes[2] | (bytes[3] << 8);
  const unsigned count = bytes[4] | (bytes[5] << 8);
  return bytes[0] == 0 && bytes[1] == 0 && (type == 1 || type == 2) && count > 0;
}

bool decode_icon_rows(std::span<const std::uint8_t> bytes, std::int64_t max_pixels, RowSink& sink) {
  if (!looks_like_icon(bytes)) return false;
  ByteReader in(bytes);
  in.u16();  // reserved
  in.u16();  // 1: icon, 2: cursor
  const unsigned count = in.u16();
  std::vector<Entry> entries;
  for (unsigned i = 0; i < count; ++i) {
    in.u32();  // width, height, colour count, reserved: the entry's data says them better
    in.u32();  // planes and bit count, or a cursor's hot spot
    const std::uint32_t size = in.u32();
    const std::uint32_t offset = in.u32();
    if (!in.ok()) break;
    if (size == 0 || offset > bytes.size() || bytes.size() - offset < size) continue;
    Entry e{bytes.subspan(offset, size)};
    if (measure(e)) entries.push_back(e);
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.area != b.area ? a.area > b.area : a.depth > b.depth;
  });
  for (std::size_t i = 0; i < entries.size() && i < kMaxAttempts; ++i) {
    const Entry& e = entries[i];
    // An entry that fails after its first rows leaves them in the sink; the next one's begin
    // starts the picture over.
    const bool decoded = looks_like_png(e.data) ? decode_png_rows(e.data, max_pixels, sink)
                                                : decode_dib_entry(e.data, max_pixels, sink);
    if (decoded) return true;
  }
  return false;
}

}  // namespace rastelle::image
