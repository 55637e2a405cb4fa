// Glyphs as the renderer draws them: horizontal runs of foreground pixels, already turned to the
// font's direction, so that drawing a glyph is a handful of span fills.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/geometry.h"

namespace rastelle::text {

// An upright glyph picture in the text frame: u runs along the baseline from the pen, v runs
// down from the top of the character cell. One byte per pixel, 0 or 1.
struct GlyphImage {
  std::int32_t left = 0;  // u of column 0
  std::int32_t top = 0;   // v of row 0
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height, row by row
  std::int32_t advance = 0;          // how far the pen moves along the baseline

  bool at(int column, int row) const { return pixels[std::size_t(row) * width + column] != 0; }
};

// Device columns x0 <= x < x1 of device row y, as offsets from the pen corner: the corner of
// the character cell where its top and its start along the baseline meet.
struct GlyphRun {
  std::int32_t y = 0;
  std::int32_t x0 = 0;
  std::int32_t x1 = 0;
};

struct Glyph {
  std::vector<GlyphRun> runs;
  std::int32_t advance = 0;  // along the reading direction
  raster::Rect bounds{};     // covers every run, offsets from the pen corner; empty if no runs
};

// Number of counter-clockwise quarter turns for an escapement in tenths of a degree: the
// nearest multiple of 90 degrees, any value accepted.
int quarter_turns_for(std::int64_t escapement);

// The device offset of a text-frame offset (du along the baseline, dv down from it) after
// quarter_turns counter-clockwise turns of the page (y grows downwards on the device).
struct Offset {
  std::int64_t x = 0;
  std::int64_t y = 0;
};
Offset turn_offset(std::int64_t du, std::int64_t dv, int quarter_turns);

// Turns an upright picture into runs for the given direction. Text-frame pixel (u, v) lands on
// the device pixel covering the turned unit square [u, u+1) x [v, v+1).
Glyph make_glyph(const GlyphImage& image, int quarter_turns);

// Simulated bold: every foreground pixel is repeated on the next `strength` columns to its right
// and the advance grows by `strength`.
void embolden(GlyphImage& image, int strength);

}  // namespace rastelle::text
