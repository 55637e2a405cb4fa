// Colour values and the process-wide palette. A colour value is an int: read as unsigned, 0-15
// names an entry of the palette, anything else is an RGB colour 0x..BBGGRR whose top byte carries
// no colour. RGB colours that the library builds itself carry the marker 0x03 in the top byte, so
// that red 0-15 on black stays apart from the colour numbers.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/raster/pixel.h"

namespace rastelle {

inline constexpr int kPaletteSize = 16;
inline constexpr std::int32_t kRgbMarker = 0x03000000;

using PaletteColours = std::array<raster::Rgb, kPaletteSize>;

// The colours of the sixteen colour numbers after graphdefaults, as 0x00BBGGRR.
inline constexpr PaletteColours kDefaultPaletteRgb = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF8080, 0x80FF80, 0xFFFF80, 0x8080FF, 0xFF80FF, 0x00FFFF, 0xFFFFFF,
};

// The palette of the whole process, shared by every window: zeros until the first
// graphdefaults, then written by graphdefaults and the palette calls on the caller's thread.
// Entries are atomic (relaxed, as cheap as plain words) because a mouse handler may draw on a
// window thread while the caller's thread changes the palette.
extern std::array<std::atomic<raster::Rgb>, kPaletteSize> process_palette;

inline raster::Rgb palette_entry(int n) {
  return process_palette[n].load(std::memory_order_relaxed);
}
PaletteColours palette_colours();
void set_palette_colours(const PaletteColours& colours);

// Colour value to 0x00BBGGRR: the palette entry for 0-15, the low 24 bits otherwise.
inline raster::Rgb colour_to_rgb(std::int32_t colour) {
  const auto value = static_cast<std::uint32_t>(colour);
  return value < kPaletteSize ? palette_entry(static_cast<int>(value)) : (value & 0x00FFFFFFu);
}

// Colour value to the pixel that a page stores for it. A colour number n also names its entry in
// the pixel's tag (n + 1), so that a palette change can find the pixels that entry drew, whatever
// colours other entries have; an RGB colour gives tag 0, even when it equals an entry's colour.
inline raster::Pixel colour_to_pixel(std::int32_t colour) {
  const auto value = static_cast<std::uint32_t>(colour);
  if (value < kPaletteSize)
    return raster::pixel_with_tag(raster::pixel_from_rgb(palette_entry(static_cast<int>(value))),
                                  value + 1);
  return raster::pixel_from_rgb(value & 0x00FFFFFFu);
}

// The palette entry that drew a pixel, or -1 for a pixel of no entry.
inline int pixel_palette_entry(raster::Pixel pixel) {
  const std::uint32_t tag = raster::pixel_tag(pixel);
  return tag >= 1 && tag <= kPaletteSize ? static_cast<int>(tag) - 1 : -1;
}

// The palette's colours by colour, for getpixel, which answers the lowest entry of a pixel's
// colour: an open-addressed table of kEntryMapSlots words, (rgb << 8) | (entry + 1) for the
// lowest entry of each colour in the palette, 0 for an empty slot. set_palette_colours rebuilds
// it. Its words are atomic like the entries: a lookup made while another thread changes the
// palette answers from the old palette, the new one or a mix of the two, as a scan of the
// entries would.
inline constexpr int kEntryMapSlots = 64;  // at least four times the entries: short probes
extern std::array<std::atomic<std::uint32_t>, kEntryMapSlots> colour_entry_map;

constexpr unsigned entry_map_slot(raster::Rgb rgb) {
  return (rgb * 0x9E3779B1u) >> 26;  // the top 6 bits of a multiplicative hash
}
static_assert(kEntryMapSlots == 1 << 6);

// 0x00BBGGRR to a colour value: the lowest palette entry of exactly that colour, or the RGB value
// with the marker.
inline std::int32_t colour_from_rgb(raster::Rgb rgb) {
  rgb &= 0x00FFFFFFu;
  unsigned slot = entry_map_slot(rgb);
  // At most kPaletteSize words are in use (twice that in a mix, see above): a lookup meets an
  // empty slot within a few probes. The bound only keeps the loop finite whatever happens.
  for (int probe = 0; probe < kEntryMapSlots; ++probe) {
    const std::uint32_t word = colour_entry_map[slot].load(std::memory_order_relaxed);
    if (word == 0) break;
    if ((word >> 8) == rgb) return static_cast<std::int32_t>(word & 0xFFu) - 1;
    slot = (slot + 1) % kEntryMapSlots;
  }
  return static_cast<std::int32_t>(rgb | static_cast<std::uint32_t>(kRgbMarker));
}

// A pixel as stored on a page to a colour value (its tag ignored).
inline std::int32_t colour_from_pixel(raster::Pixel pixel) {
  return colour_from_rgb(raster::rgb_from_pixel(pixel));
}

// A pixel as read back from a page (or raster::kInvalidColor) to a colour value; the invalid
// colour becomes -1.
inline std::int32_t colour_from_read_pixel(std::uint32_t pixel) {
  if (pixel == raster::kInvalidColor) return -1;
  return colour_from_pixel(pixel);
}

// Writes the default colours into the palette (and the palette registers, see palette.h).
void reset_palette_to_defaults();

}  // namespace rastelle
