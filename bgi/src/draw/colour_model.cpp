// The palette and the conversions between colour values and RGB values.
#include "draw/colour_model.h"

#include <graphics.h>

#include "draw/palette.h"

namespace rastelle {

std::array<std::atomic<raster::Rgb>, kPaletteSize> BGI__Colors{};

PaletteColours palette_colours() {
  PaletteColours colours;
  for (int n = 0; n < kPaletteSize; ++n)
    colours[n] = palette_entry(n);
  return colours;
}

void set_palette_colours(const PaletteColours& colours) {
  for (int n = 0; n < kPaletteSize; ++n)
    BGI__Colors[n].store(colours[n], std::memory_order_relaxed);
}

std::int32_t colour_from_rgb(raster::Rgb rgb) {
  rgb &= 0x00FFFFFFu;
  for (int n = 0; n < kPaletteSize; ++n) {
    if (palette_entry(n) == rgb) return n;
  }
  return static_cast<std::int32_t>(rgb | static_cast<std::uint32_t>(kRgbMarker));
}

std::int32_t colour_from_read_pixel(std::uint32_t pixel) {
  if (pixel == raster::kInvalidColor) return -1;
  return colour_from_rgb(raster::rgb_from_pixel(pixel));
}

void reset_palette_to_defaults() {
  std::lock_guard lock(palette_mutex);
  set_palette_colours(kDefaultPaletteRgb);
  reset_palette_registers();
}

}  // namespace rastelle

int converttorgb(int color) {
  return static_cast<int>(rastelle::colour_to_rgb(color));
}

int COLOR(int red, int green, int blue) {
  const auto rgb = static_cast<rastelle::raster::Rgb>((red & 0xFF) | ((green & 0xFF) << 8) |
                                                      ((blue & 0xFF) << 16));
  return rastelle::colour_from_rgb(rgb);
}

int getmaxcolor() {
  return MAXCOLORS;
}
