/*
 * Converts upright pictures of one byte per pixel into device runs at one of four right-angle
 * directions. A picture passes through embolden first, while its columns still follow the
 * baseline, then through make_glyph, which turns it, places it relative to the pen corner and cuts
 * its rows into runs. quarter_turns_for supplies the turn count, and turn_offset must rotate the
 * same way as make_glyph, or glyphs and pen positions would part. No state is kept between calls.
 */
#include "text/glyph.h"

#include <algorithm>

namespace rastelle::text {

// Ties round upwards: 450 gives 1, while -450 gives 899 / 900 = 0 and -451 gives -1, which becomes
// 3.
int quarter_turns_for(std::int64_t escapement) {
  // Nearest multiple of 900, then into 0..3.
  const std::int64_t turns =
      escapement >= 0 ? (escapement + 450) / 900 : -((-escapement + 449) / 900);
  return static_cast<int>(((turns % 4) + 4) % 4);
}

// This turns points, not pixels: one turn takes (10, 2) to (2, -10). Pixel squares need the
// further shift by one that make_glyph applies.
Offset turn_offset(std::int64_t du, std::int64_t dv, int quarter_turns) {
  switch (quarter_turns & 3) {
    case 1:
      return {dv, -du};
    case 2:
      return {-du, -dv};
    case 3:
      return {-dv, du};
    default:
      return {du, dv};
  }
}

Glyph make_glyph(const GlyphImage& image, int quarter_turns) {
  Glyph glyph;
  glyph.advance = image.advance;
  // A blank such as the space keeps its advance but has no runs.
  if (image.width <= 0 || image.height <= 0) return glyph;
  const int q = quarter_turns & 3;

  // The turned picture: its size and the device offset of its top-left pixel. A unit square at
  // text-frame (u, v) turns into the device pixel at turn_offset(u, v) moved by the shift below.
  const bool sideways = (q & 1) != 0;
  const int out_width = sideways ? image.height : image.width;
  const int out_height = sideways ? image.width : image.height;
  std::int64_t origin_x = 0;
  std::int64_t origin_y = 0;
  const std::int64_t u0 = image.left;
  const std::int64_t v0 = image.top;
  const std::int64_t u1 = u0 + image.width;   // one past the last column
  const std::int64_t v1 = v0 + image.height;  // one past the last row
  // The origin is the smallest device coordinate of the turned rectangle. With left 2 and width 3,
  // one turn puts columns 2 to 4 on rows -3 to -5, so origin_y is -u1 = -5.
  switch (q) {
    case 0:
      origin_x = u0, origin_y = v0;
      break;
    case 1:  // (u, v) -> (v, -1 - u)
      origin_x = v0, origin_y = -u1;
      break;
    case 2:  // (u, v) -> (-1 - u, -1 - v)
      origin_x = -u1, origin_y = -v1;
      break;
    default:  // (u, v) -> (-1 - v, u)
      origin_x = -v1, origin_y = u0;
      break;
  }

  // The turned picture, then its runs row by row.
  const std::vector<std::uint8_t>* turned = &image.pixels;
  std::vector<std::uint8_t> buffer;
  if (q != 0) {
    buffer.resize(image.pixels.size());
    const int w = image.width;
    const int h = image.height;
    for (int row = 0; row < h; ++row) {
      const std::uint8_t* in = &image.pixels[std::size_t(row) * w];
      for (int column = 0; column < w; ++column) {
        int ox = column, oy = row;
        // In a picture 3 wide and 2 high, one turn moves column 2 of row 0 to (0, 0), in rows 2
        // wide.
        if (q == 1)
          ox = row, oy = w - 1 - column;
        else if (q == 2)
          ox = w - 1 - column, oy = h - 1 - row;
        else
          ox = h - 1 - row, oy = column;
        buffer[std::size_t(oy) * out_width + ox] = in[column];
      }
    }
    turned = &buffer;
  }

  std::int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
  for (int oy = 0; oy < out_height; ++oy) {
    const std::uint8_t* row = turned->data() + std::size_t(oy) * out_width;
    int ox = 0;
    while (ox < out_width) {
      while (ox < out_width && row[ox] == 0)
        ++ox;
      if (ox == out_width) break;
      const int start = ox;
      while (ox < out_width && row[ox] != 0)
        ++ox;
      const GlyphRun run{static_cast<std::int32_t>(origin_y + oy),
                         static_cast<std::int32_t>(origin_x + start),
                         static_cast<std::int32_t>(origin_x + ox)};
      glyph.runs.push_back(run);
      min_x = std::min(min_x, run.x0);
      max_x = std::max(max_x, run.x1);
      min_y = std::min(min_y, run.y);
      max_y = std::max(max_y, run.y + 1);
    }
  }
  if (!glyph.runs.empty()) glyph.bounds = raster::Rect{min_x, min_y, max_x, max_y};
  glyph.runs.shrink_to_fit();
  return glyph;
}

void embolden(GlyphImage& image, int strength) {
  if (strength <= 0) return;
  image.advance += strength;
  if (image.width <= 0 || image.height <= 0) return;
  const int width = image.width + strength;
  // Smearing in place would repeat pixels already repeated, so a second buffer is filled. The last
  // column's fill ends exactly at the widened row's end.
  std::vector<std::uint8_t> out(std::size_t(width) * image.height, 0);
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      if (!image.at(column, row)) continue;
      std::uint8_t* p = &out[std::size_t(row) * width + column];
      std::fill(p, p + strength + 1, std::uint8_t{1});
    }
  }
  image.width = width;
  image.pixels = std::move(out);
}

}  // namespace rastelle::text
