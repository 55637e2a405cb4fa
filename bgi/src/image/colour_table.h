// Colour tables of 1-, 4- and 8-bit DIBs: the default palette, the table a palette gives, and
// the nearest table colour of a true-colour pixel.
#pragma once

#include <dibutil.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/pixel.h"

namespace rastelle::image {

// The stock default palette: the 20 classic system colours, in order.
extern const std::array<PALETTEENTRY, 20> kDefaultPalette;

constexpr raster::Pixel pixel_from_entry(const PALETTEENTRY& e) {
  return (raster::Pixel{e.peRed} << 16) | (raster::Pixel{e.peGreen} << 8) | e.peBlue;
}

// A colour table to write into a DIB. Only the entries listed in candidates came from the
// palette; the others are black fillers that no pixel is given.
struct ColourTable {
  std::vector<raster::Pixel> colours;    // 0x00RRGGBB per entry
  std::vector<std::uint8_t> candidates;  // ascending entry indexes
};

// The table of entry_count entries for a DIB of bit_count bits (1, 4 or 8) made with the
// palette, or with the default palette when it is null (see ChangeBitmapFormat in dibutil.h).
ColourTable make_colour_table(const RastellePalette* palette, unsigned bit_count,
                              std::uint32_t entry_count);

// Finds the candidate entry nearest to a pixel: least squared RGB distance, lowest index on a
// tie. Remembers recent answers, as pictures repeat their colours.
class NearestColour {
 public:
  explicit NearestColour(const ColourTable& table);
  std::uint8_t index_of(raster::Pixel pixel);

 private:
  std::uint8_t search(raster::Pixel rgb) const;

  struct Remembered {
    std::uint32_t key;  // the colour with bit 24 set, 0 while empty
    std::uint8_t index;
  };
  static constexpr std::size_t kRemembered = 4096;
  const ColourTable& table_;
  std::unique_ptr<Remembered[]> memory_;  // allocated at the first pixel
};

}  // namespace rastelle::image
