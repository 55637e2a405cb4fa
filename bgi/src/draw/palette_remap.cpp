// EGA colour numbers and the recolouring of pixels after a palette change.
#include "draw/palette.h"

namespace rastelle {

std::array<std::int8_t, kPaletteSize> palette_registers = kDefaultPaletteRegisters;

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
    if (before[n] == after[n]) continue;
    const auto tag = static_cast<std::uint32_t>(n + 1);
    put_[tag] = raster::pixel_with_tag(raster::pixel_from_rgb(after[n]), tag);
    ++count_;
  }
}

void PaletteRemap::apply(raster::Surface& surface) const {
  if (count_ == 0) return;
  const std::size_t n = static_cast<std::size_t>(surface.width()) * surface.height();
  raster::Pixel* p = surface.data();
  for (std::size_t i = 0; i < n; ++i)
    p[i] = map(p[i]);
}

}  // namespace rastelle
