/*
 * Reduces a picture to a palette of at most 256 colours by median cut and gives each pixel its
 * palette index. The pixels are first counted into distinct colours. Boxes, which are contiguous
 * ranges of that one list, are then split until the palette is full or no box can be divided. A
 * split reorders entries only within its own box, so the other ranges stay valid. Each box's mean
 * becomes a palette colour, and a table sorted by colour leads every pixel to its box.
 */
#include "runtime/recording/colour_quantiser.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rastelle::recording {
namespace {

struct Entry {
  std::uint32_t colour;
  std::uint32_t count;
};

int channel(std::uint32_t colour, int c) {
  return static_cast<int>((colour >> (16 - 8 * c)) & 0xFF);  // 0 red, 1 green, 2 blue
}

struct Box {
  std::size_t begin, end;  // entries
  std::uint64_t pixels = 0;
  int widest = 0;  // channel of the widest spread
  int spread = 0;
};

// The range must not be empty: the palette step divides by the box's pixel count.
Box measure(const std::vector<Entry>& entries, std::size_t begin, std::size_t end) {
  Box box{begin, end};
  std::array<int, 3> low{255, 255, 255}, high{0, 0, 0};
  for (std::size_t i = begin; i < end; ++i) {
    box.pixels += entries[i].count;
    for (int c = 0; c < 3; ++c) {
      low[c] = std::min(low[c], channel(entries[i].colour, c));
      high[c] = std::max(high[c], channel(entries[i].colour, c));
    }
  }
  for (int c = 0; c < 3; ++c)
    if (high[c] - low[c] > box.spread) {
      box.spread = high[c] - low[c];
      box.widest = c;
    }
  return box;
}

}  // namespace

std::vector<std::uint32_t> quantise(const std::vector<std::uint32_t>& pixels,
                                    std::size_t max_colours, std::vector<std::uint8_t>& indices) {
  // An index is one byte, hence 256 at most; at least 1 leaves room for the first box.
  max_colours = std::clamp<std::size_t>(max_colours, 1, 256);
  indices.assign(pixels.size(), 0);
  if (pixels.empty()) return {};

  // The distinct colours with their pixel counts.
  std::vector<std::uint32_t> sorted(pixels.size());
  // The top byte is masked off here and again in the final look-up, which must find the same
  // values.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    sorted[i] = pixels[i] & 0x00FFFFFFu;
  std::sort(sorted.begin(), sorted.end());
  std::vector<Entry> entries;
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i;
    while (j < sorted.size() && sorted[j] == sorted[i])
      ++j;
    entries.push_back({sorted[i], static_cast<std::uint32_t>(j - i)});
    i = j;
  }
  std::vector<std::uint32_t>().swap(sorted);

  std::vector<Box> boxes{measure(entries, 0, entries.size())};
  while (boxes.size() < max_colours) {
    // The box whose split gains most: wide spread, many pixels.
    std::size_t pick = boxes.size();
    double best = 0;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].end - boxes[b].begin < 2) continue;
      // Spread 20 with 100 pixels scores 4000 and beats spread 10 with 900 pixels, 3000.
      const double score = static_cast<double>(boxes[b].spread) *
                           static_cast<double>(boxes[b].spread) *
                           std::sqrt(static_cast<double>(boxes[b].pixels));
      if (pick == boxes.size() || score > best) {
        pick = b;
        best = score;
      }
    }
    if (pick == boxes.size()) break;  // every box holds one colour: the palette is exact
    // A copy, because boxes[pick] is overwritten below while box.end is still needed.
    const Box box = boxes[pick];
    const int c = box.widest;
    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(box.begin),
              entries.begin() + static_cast<std::ptrdiff_t>(box.end),
              [c](const Entry& a, const Entry& b) {
                return channel(a.colour, c) < channel(b.colour, c);
              });
    // The weighted median, keeping at least one colour on each side.
    std::uint64_t seen = 0;
    std::size_t cut = box.begin + 1;
    // Stopping before the last entry keeps the right side filled: counts 1, 1, 5 cut before the 5,
    // and 5, 1, 1 cut after it.
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += entries[i].count;
      cut = i + 1;
      if (seen * 2 >= box.pixels) break;
    }
    boxes[pick] = measure(entries, box.begin, cut);
    boxes.push_back(measure(entries, cut, box.end));
  }

  // Each box's colour: the mean of its pixels. Then each distinct colour's entry.
  std::vector<std::uint32_t> palette(boxes.size());
  std::vector<std::pair<std::uint32_t, std::uint8_t>> lookup(entries.size());
  for (std::size_t b = 0; b < boxes.size(); ++b) {
    std::array<std::uint64_t, 3> sum{};
    for (std::size_t i = boxes[b].begin; i < boxes[b].end; ++i) {
      for (int c = 0; c < 3; ++c)
        sum[c] += static_cast<std::uint64_t>(channel(entries[i].colour, c)) * entries[i].count;
      lookup[i] = {entries[i].colour, static_cast<std::uint8_t>(b)};
    }
    std::uint32_t colour = 0;
    // Adding half the divisor rounds to nearest: a sum of 7 over 2 pixels gives 4.
    for (int c = 0; c < 3; ++c)
      colour |= static_cast<std::uint32_t>((sum[c] + boxes[b].pixels / 2) / boxes[b].pixels)
                << (16 - 8 * c);
    palette[b] = colour;
  }
  // Entries lie in box order by now, so the binary search needs its own sort by colour.
  std::sort(lookup.begin(), lookup.end());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint32_t colour = pixels[i] & 0x00FFFFFFu;
    indices[i] = std::lower_bound(lookup.begin(), lookup.end(),
                                  std::pair<std::uint32_t, std::uint8_t>{colour, 0})
                     ->second;
  }
  return palette;
}

}  // namespace rastelle::recording
