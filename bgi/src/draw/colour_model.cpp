// The palette and the conversions between colour values and RGB values.
#include "draw/colour_model.h"

#include <graphics.h>

#include "draw/palette.h"

namespace rastelle {

std::array<std::atomic<raster::Rgb>, kPaletteSize> process_palette{};

// Until the first graphdefaults every entry is black: black is entry 0.
static_assert(entry_map_slot(0) == 0);
constinit std::array<std::atomic<std::uint32_t>, kEntryMapSlots> colour_entry_map{{{1u}}};

namespace {

// The map of colour_entry_map for a palette.
std::array<std::uint32_t, kEntryMapSlots> entry_map(const PaletteColours& colours) {
  std::array<std::uint32_t, kEntryMapSlots> map{};
  for (int n = 0; n < kPaletteSize; ++n) {
    const raster::Rgb rgb = colours[n] & 0x00FFFFFFu;
    unsigned slot = entry_map_slot(rgb);
    while (map[slot] != 0 && (map[slot] >> 8) != rgb)
      slot = (slot + 1) % kEntryMapSlots;
    // A colour already there belongs to a lower entry, which keeps it.
    if (map[slot] == 0) map[slot] = (rgb << 8) | static_cast<std::uint32_t>(n + 1);
  }
  return map;
}

}  // namespace

PaletteColours palette_colours() {
  PaletteColours colours;
  for (int n = 0; n < kPaletteSize; ++n)
    colours[n] = palette_entry(n);
  return colours;
}

void set_palette_colours(const PaletteColours& colours) {
  for (int n = 0; n < kPaletteSize; ++n)
    process_palette[n].store(colours[n], std::memory_order_relaxed);
  const std::array<std::uint32_t, kEntryMapSlots> map = entry_map(colours);
  for (int slot = 0; slot < kEntryMapSlots; ++slot)
    colour_entry_map[slot].store(map[slot], std::memory_order_relaxed);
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
