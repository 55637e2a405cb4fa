// The palette calls of the EGA/VGA era: sixteen entries, each holding an RGB colour and the EGA
// colour number (0-63) that setpalette last gave it, which getpalette reports. Changing an entry
// recolours what is already on the pages, so that programs animating the palette see the
// picture change at once.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "draw/colour_model.h"
#include "platform/raster/device_context.h"

namespace rastelle {

inline constexpr int kEgaColourCount = 64;

// The EGA colour numbers of the default palette (EGA_BLACK ... EGA_WHITE).
inline constexpr std::array<std::int8_t, kPaletteSize> kDefaultPaletteRegisters = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The EGA colour number of every entry, as getpalette reports it; read and written under
// palette_mutex.
extern std::array<std::int8_t, kPaletteSize> palette_registers;
void reset_palette_registers();

// Held by every call that reads or changes the palette registers or changes the palette, so
// that two threads (two windows being opened, say) never mix their changes. Taken before any
// window's drawing lock.
extern std::mutex palette_mutex;

// The RGB colour of an EGA colour number 0-63. The sixteen numbers of the default palette give
// exactly the default palette's colours, so that setting an entry back to its default number
// restores its default colour; the other 48 give the standard EGA mix, each of red, green and
// blue being 0x55 for its low-intensity bit plus 0xAA for its high-intensity bit.
raster::Rgb ega_colour_rgb(int ega);

// How the pixels already drawn follow a palette change. A pixel whose colour was the old colour
// of some entry belongs to the lowest-numbered such entry (the number getpixel reported for it)
// and takes that entry's new colour; every other pixel keeps its colour. So when two entries
// shared a colour, the pixels of that colour follow the lower-numbered entry alone.
class PaletteRemap {
 public:
  PaletteRemap(const PaletteColours& before, const PaletteColours& after);

  bool empty() const { return count_ == 0; }
  // The pixel that p becomes (the byte without colour is dropped when p changes).
  raster::Pixel map(raster::Pixel p) const;
  void apply(raster::Surface& surface) const;

 private:
  raster::Pixel from_[kPaletteSize]{};
  raster::Pixel to_[kPaletteSize]{};
  int count_ = 0;
};

// Changes the palette to `after` and recolours every page of every open window, in one pass per
// page, then asks each window to repaint. Pens, text and background colours are rebuilt from the
// windows' stored colours; the colours of solid and hatch brushes follow the pixel rule above.
void change_palette(const PaletteColours& after);

}  // namespace rastelle
