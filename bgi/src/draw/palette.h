// The palette calls of the EGA/VGA era: sixteen entries, each holding an RGB colour and the EGA
// colour number (0-63) that setpalette last gave it, which getpalette reports. Changing an entry
// recolours what is already on the pages, so that programs animating the palette see the
// picture change at once.
#pragma once

#include <array>
#include <cstdint>

#include "draw/colour_model.h"
#include "platform/raster/device_context.h"

namespace rastelle {

inline constexpr int kEgaColourCount = 64;

// The EGA colour numbers of the default palette (EGA_BLACK ... EGA_WHITE).
inline constexpr std::array<std::int8_t, kPaletteSize> kDefaultPaletteRegisters = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The EGA colour number of every entry, as getpalette reports it; written and read by the
// palette calls on the caller's thread only.
extern std::array<std::int8_t, kPaletteSize> palette_registers;
void reset_palette_registers();

// The RGB colour of an EGA colour number 0-63. The sixteen numbers of the default palette give
// exactly the default palette's colours, so that setting an entry back to its default number
// restores its default colour; the other 48 give the standard EGA mix, each of red, green and
// blue being 0x55 for its low-intensity bit plus 0xAA for its high-intensity bit.
raster::Rgb ega_colour_rgb(int ega);

// How the pixels already drawn follow a palette change. A pixel drawn with colour number n
// carries n + 1 in its tag (colour_model.h); when entry n changes colour, exactly those pixels
// take the new colour, keeping their tag. Pixels of other entries, pixels drawn with RGB colours
// and the results of XOR, OR, AND and NOT (tag 0) keep their colour, even when it equals an
// entry's old colour. So two entries that share a colour part again when one of them changes.
class PaletteRemap {
 public:
  PaletteRemap(const PaletteColours& before, const PaletteColours& after);

  bool empty() const { return count_ == 0; }
  // The pixel that p becomes.
  raster::Pixel map(raster::Pixel p) const {
    const raster::Pixel changed = put_[raster::pixel_tag(p)];
    return changed != 0 ? changed : p;
  }
  // Recolours the surface in one pass.
  void apply(raster::Surface& surface) const;

 private:
  // By tag: the new pixel of a changed entry, its tag included (so never 0), or 0 for a tag
  // whose pixels stay as they are.
  raster::Pixel put_[256] = {};
  int count_ = 0;
};

// Changes the palette to `after` and recolours every page of every open window, in one pass per
// page, then asks each window to repaint. Pens, text and background colours are rebuilt from the
// windows' stored colours; the colours of solid and hatch brushes follow the pixel rule above.
void change_palette(const PaletteColours& after);

}  // namespace rastelle
