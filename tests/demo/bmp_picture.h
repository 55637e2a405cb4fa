// Reads the 24-bit BMP files that snapshots write, into 0x00RRGGBB pixels, top row first.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace rastelle::testing {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  friend bool operator==(const Picture&, const Picture&) = default;
};

// An empty picture when the file is missing or not an uncompressed 24-bit BMP.
inline Picture read_bmp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  auto u32 = [&](std::size_t o) {
    return std::uint32_t{b[o]} | std::uint32_t{b[o + 1]} << 8 | std::uint32_t{b[o + 2]} << 16 |
           std::uint32_t{b[o + 3]} << 24;
  };
  Picture p;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24 || u32(30) != 0) return p;
  const auto width = static_cast<std::int32_t>(u32(18));
  const auto height = static_cast<std::int32_t>(u32(22));
  const std::size_t offset = u32(10);
  const std::size_t row_bytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  const int rows = std::abs(height);
  if (width <= 0 || rows == 0 || offset + row_bytes * rows > b.size()) return p;
  p.width = width;
  p.height = rows;
  p.pixels.resize(static_cast<std::size_t>(width) * rows);
  for (int y = 0; y < rows; ++y) {
    const int file_row = height > 0 ? rows - 1 - y : y;  // positive heights are bottom-up
    const unsigned char* r = b.data() + offset + row_bytes * file_row;
    for (int x = 0; x < width; ++x)
      p.pixels[static_cast<std::size_t>(y) * width + x] =
          std::uint32_t{r[3 * x + 2]} << 16 | std::uint32_t{r[3 * x + 1]} << 8 | r[3 * x];
  }
  return p;
}

}  // namespace rastelle::testing
