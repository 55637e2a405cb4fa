// EGA colour numbers and the recolouring of pixels after a palette change.
#include "draw/palette.h"

namespace rastelle {

std::array<std::int8_t, kPaletteSize> palette_registers = kDefaultPaletteRegisters;
std::mutex palette_mutex;

void reset_palette_registers() {
  palette_registers = kDefaultPaletteRegisters;
}

raster::Rgb ega_colour_rgb(int ega) {
  for (int n = 0; n < kPaletteSize; ++n) {
    if (kDefaultPaletteRegisters[n] == ega) return kDefaultPaletteRgb[n];
  }
  // Bits 0-2 are the high-intensity blue, green and red, bits 3-5 the low-intensity ones.
  const auto component = [ega](int high_bit, int low_bit) -> raster::Rgb {
    return 0xAAu * ((ega >> high_bit) & 1) + 0x55u * ((ega >> low_bit) & 1);
  };
  const raster::Rgb red = component(2, 5), green = component(1, 4), blue = component(0, 3);
  return red | (green << 8) | (blue << 16);
}

PaletteRemap::PaletteRemap(const PaletteColours& before, const PaletteColours& after) {
  for (int n = 0; n < kPaletteSize; ++n) {
    bool owned_by_lower_entry = false;
    for (int m = 0; m < n; ++m)
      owned_by_lower_entry |= before[m] == before[n];
    if (owned_by_lower_entry || before[n] == after[n]) continue;
    from_[count_] = raster::pixel_from_rgb(before[n]);
    to_[count_] = raster::pixel_from_rgb(after[n]);
    ++count_;
  }
}

raster::Pixel PaletteRemap::map(raster::Pixel p) const {
  const raster::Pixel colour = p & ~raster::kUnusedByteMask;
  for (int i = 0; i < count_; ++i) {
    if (from_[i] == colour) return to_[i];
  }
  return p;
}

void PaletteRemap::apply(raster::Surface& surface) const {
  if (count_ == 0) return;
  // Pictures come in runs of one colour: remember the last pixel looked up.
  raster::Pixel last_in = 0;
  raster::Pixel last_out = map(0);
  for (int y = 0; y < surface.height(); ++y) {
    raster::Pixel* row = surface.row(y);
    for (int x = 0; x < surface.width(); ++x) {
      const raster::Pixel p = row[x];
      if (p != last_in) {
        last_in = p;
        last_out = map(p);
      }
      row[x] = last_out;
    }
  }
}

}  // namespace rastelle
