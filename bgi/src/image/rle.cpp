#include "image/rle.h"

#include <algorithm>

#include "image/picture.h"
#include "image/surface_sink.h"

namespace rastelle::image {
namespace {

constexpr std::uint8_t kEscape = 0;
constexpr std::uint8_t kEndOfRow = 0;
constexpr std::uint8_t kEndOfPicture = 1;
constexpr std::uint8_t kDelta = 2;
constexpr std::uint32_t kLongestRun = 255;

// The colour index of literal pixel i of a literal group starting at bytes.
std::uint8_t literal_index(const std::uint8_t* bytes, std::uint64_t i, unsigned bit_count) {
  if (bit_count == 8) return bytes[i];
  const std::uint8_t pair = bytes[i / 2];
  // The high nibble comes first: byte 0x3A holds colour 3, then colour 10.
  return (i & 1) ? pair & 0x0F : pair >> 4;
}

}  // namespace

void decode_rle_rows(std::span<const std::uint8_t> stream, unsigned bit_count,
                     const std::array<raster::Pixel, 256>& lut, int width_in, int height_in,
                     RowSink& sink) {
  if (width_in <= 0 || height_in <= 0) return;
  const auto width = static_cast<std::uint64_t>(width_in);
  const auto height = static_cast<std::uint64_t>(height_in);
  std::vector<raster::Pixel> row(static_cast<std::size_t>(width), 0);
  const std::uint8_t* s = stream.data();
  const std::size_t n = stream.size();
  std::uint64_t x = 0;
  std::uint64_t y = 0;  // rows counted from the bottom
  std::size_t pos = 0;
  auto top_down = [&](std::uint64_t bottom_up) { return static_cast<int>(height - 1 - bottom_up); };
  // Only rows the sink wants are painted; painted says the row holds pixels to clear after it.
  bool wanted = sink.wants(top_down(0));
  bool painted = false;

  // Delivers row y as painted and the rows after it up to `to` as the stream leaves them
  // (untouched), then moves to row `to`.
  auto leave_rows = [&](std::uint64_t to) {
    to = std::min(to, height);
    if (y >= to) return;
    if (wanted) sink.row(top_down(y), row.data());
    if (painted) {
      std::fill(row.begin(), row.end(), 0);
      painted = false;
    }
    for (std::uint64_t r = y + 1; r < to; ++r)
      if (sink.wants(top_down(r))) sink.row(top_down(r), row.data());
    y = to;
    wanted = y < height && sink.wants(top_down(y));
  };

  // Paints count pixels from (x, y) rightwards, keeping those inside, and advances x.
  auto paint = [&](std::uint64_t count, auto index_of) {
    if (wanted && x < width) {
      const std::uint64_t visible = std::min(count, width - x);
      for (std::uint64_t i = 0; i < visible; ++i)
        row[x + i] = lut[index_of(i)];
      painted = painted || visible > 0;
    }
    x += count;
  };

  // Every pass consumes at least two bytes, so the loop ends with the stream.
  while (n - pos >= 2 && y < height) {
    const std::uint8_t first = s[pos];
    const std::uint8_t second = s[pos + 1];
    pos += 2;
    if (first != kEscape) {
      if (bit_count == 8) {
        paint(first, [&](std::uint64_t) { return second; });
      } else {
        paint(first, [&](std::uint64_t i) {
          return static_cast<std::uint8_t>((i & 1) ? second & 0x0F : second >> 4);
        });
      }
    } else if (second == kEndOfRow) {
      x = 0;
      leave_rows(y + 1);
    } else if (second == kEndOfPicture) {
      break;
    } else if (second == kDelta) {
      if (n - pos < 2) break;
      x += s[pos];
      leave_rows(y + s[pos + 1]);
      pos += 2;
    } else {
      const std::uint64_t bytes = bit_count == 8 ? second : (second + 1u) / 2;
      const std::uint64_t padded = (bytes + 1) & ~std::uint64_t{1};
      const std::uint64_t available = n - pos;
      const std::uint8_t* literals = s + pos;
      if (bytes > available) {
        // A literal group cut short by the end of the stream: paint what is there and stop.
        paint(bit_count == 8 ? available : available * 2,
              [&](std::uint64_t i) { return literal_index(literals, i, bit_count); });
        break;
      }
      paint(second, [&](std::uint64_t i) { return literal_index(literals, i, bit_count); });
      pos += static_cast<std::size_t>(std::min(padded, available));
    }
  }
  leave_rows(height);
}

void decode_rle(std::span<const std::uint8_t> stream, unsigned bit_count,
                const std::array<raster::Pixel, 256>& lut, raster::Surface& out) {
  SurfaceSink sink(out);
  decode_rle_rows(stream, bit_count, lut, out.width(), out.height(), sink);
}

namespace {

// Appends the codes of one row.
class RowEncoder {
 public:
  RowEncoder(std::vector<std::uint8_t>& out, unsigned bit_count) : out_(out), bits_(bit_count) {}

  void encode(const std::uint8_t* row, std::uint32_t width) {
    std::uint32_t i = 0;
    while (i < width) {
      const std::uint32_t run = run_at(row, i, width);
      if (run >= 3) {
        repeat(row[i], run);
        i += run;
        continue;
      }
      // Gather pixels up to the next run of three or more, at most 255.
      std::uint32_t end = i;
      // Runs of one or two are absorbed into the literal group, as breaking it for them would save
      // nothing. For the row 1 2 2 3 3 3 the group grows to 1 2 2 and stops at the run of three,
      // which the next pass writes as a repeat.
      while (end < width && end - i < kLongestRun) {
        const std::uint32_t next = run_at(row, end, width);
        if (next >= 3) break;
        // A pair that straddles the limit of 255 is cut, and its second pixel opens the next
        // group.
        end = std::min(end + next, i + kLongestRun);
      }
      if (end - i >= 3) {
        literal(row + i, end - i);
      } else {
        // Literal counts 0, 1 and 2 are taken by the escape codes, so one or two leftover pixels
        // are written as repeats instead.
        for (std::uint32_t j = i; j < end;) {
          const std::uint32_t r = run_at(row, j, std::min(end, width));
          repeat(row[j], r);
          j += r;
        }
      }
      i = end;
    }
  }

 private:
  static std::uint32_t run_at(const std::uint8_t* row, std::uint32_t i, std::uint32_t width) {
    std::uint32_t j = i + 1;
    while (j < width && j - i < kLongestRun && row[j] == row[i])
      ++j;
    return j - i;
  }

  void repeat(std::uint8_t index, std::uint32_t count) {
    out_.push_back(static_cast<std::uint8_t>(count));
    // In 4 bits both nibbles carry the same colour, so the alternation on decoding has no effect:
    // index 5 is written as 0x55.
    out_.push_back(bits_ == 8 ? index : static_cast<std::uint8_t>((index << 4) | index));
  }

  void literal(const std::uint8_t* pixels, std::uint32_t count) {
    out_.push_back(kEscape);
    out_.push_back(static_cast<std::uint8_t>(count));
    std::size_t bytes = 0;
    if (bits_ == 8) {
      out_.insert(out_.end(), pixels, pixels + count);
      bytes = count;
    } else {
      for (std::uint32_t j = 0; j < count; j += 2) {
        // An odd count leaves the last low nibble 0: pixels 1, 2, 3 become 0x12, 0x30.
        const std::uint8_t low = j + 1 < count ? pixels[j + 1] & 0x0F : 0;
        out_.push_back(static_cast<std::uint8_t>((pixels[j] << 4) | low));
      }
      bytes = (count + 1) / 2;
    }
    if (bytes & 1) out_.push_back(0);  // literal groups end on an even byte
  }

  std::vector<std::uint8_t>& out_;
  unsigned bits_;
};

}  // namespace

std::vector<std::uint8_t> encode_rle(std::span<const std::uint8_t> indexes, std::uint32_t width,
                                     std::uint32_t height, unsigned bit_count) {
  std::vector<std::uint8_t> out;
  RowEncoder encoder(out, bit_count);
  for (std::uint32_t y = 0; y < height; ++y) {
    encoder.encode(indexes.data() + std::size_t{y} * width, width);
    // The last row has no end-of-row code, because the end of the picture closes it. With height 0
    // the stream is that closing code alone.
    if (y + 1 < height) {
      out.push_back(kEscape);
      out.push_back(kEndOfRow);
    }
  }
  out.push_back(kEscape);
  out.push_back(kEndOfPicture);
  return out;
}

}  // namespace rastelle::image
