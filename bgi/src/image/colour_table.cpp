/*
 * Builds the colour table of a 1-, 4- or 8-bit DIB and maps true-colour pixels to its entries.
 * make_colour_table fills the entries and records in candidates which of them pixels may use;
 * NearestColour then searches just those. It keeps a reference to the table, so the table must
 * outlive it and stay unchanged, or remembered answers go stale.
 */
#include "image/colour_table.h"

#include <algorithm>
#include <new>

#include "image/handles.h"

namespace rastelle::image {

const std::array<PALETTEENTRY, 20> kDefaultPalette = {{
    {0, 0, 0, 0},        // black
    {128, 0, 0, 0},      // dark red
    {0, 128, 0, 0},      // dark green
    {128, 128, 0, 0},    // dark yellow
    {0, 0, 128, 0},      // dark blue
    {128, 0, 128, 0},    // dark magenta
    {0, 128, 128, 0},    // dark cyan
    {192, 192, 192, 0},  // light grey
    {192, 220, 192, 0},  // money green
    {166, 202, 240, 0},  // sky blue
    {255, 251, 240, 0},  // cream
    {160, 160, 164, 0},  // medium grey
    {128, 128, 128, 0},  // dark grey
    {255, 0, 0, 0},      // red
    {0, 255, 0, 0},      // green
    {255, 255, 0, 0},    // yellow
    {0, 0, 255, 0},      // blue
    {255, 0, 255, 0},    // magenta
    {0, 255, 255, 0},    // cyan
    {255, 255, 255, 0},  // white
}};

namespace {

// Which default-palette colour each entry of a table of that bit count holds; -1: black filler.
int default_slot(unsigned bit_count, std::uint32_t entry) {
  switch (bit_count) {
    case 1:
      return entry == 0 ? 0 : entry == 1 ? 19 : -1;
    case 4:
      if (entry < 8) return static_cast<int>(entry);       // black .. light grey
      if (entry < 16) return static_cast<int>(entry) + 4;  // dark grey .. white
      return -1;
    // The 20 colours sit at both ends of the 256 entries: 0-9 take slots 0-9, and 246-255 take
    // slots 10-19 (246 - 236 = 10).
    case 8:
      if (entry < 10) return static_cast<int>(entry);
      if (entry >= 246 && entry < 256) return static_cast<int>(entry) - 236;
      return -1;
    default:
      return -1;
  }
}

}  // namespace

ColourTable make_colour_table(const RastellePalette* palette, unsigned bit_count,
                              std::uint32_t entry_count) {
  ColourTable table;
  table.colours.assign(entry_count, 0);
  // Capping at 2^bit_count keeps each index within reach of a pixel and, at 8 bits, within the
  // byte stored in candidates. Entries beyond it stay black.
  const std::uint32_t usable = std::min<std::uint32_t>(entry_count, 1u << bit_count);
  for (std::uint32_t i = 0; i < usable; ++i) {
    if (palette) {
      if (i >= palette->entries.size()) break;
      table.colours[i] = pixel_from_entry(palette->entries[i]);
    } else {
      const int slot = default_slot(bit_count, i);
      // Skips rather than stops, because the 8-bit filler lies in the middle and real colours
      // resume at entry 246.
      if (slot < 0) continue;
      table.colours[i] = pixel_from_entry(kDefaultPalette[static_cast<std::size_t>(slot)]);
    }
    table.candidates.push_back(static_cast<std::uint8_t>(i));
  }
  return table;
}

NearestColour::NearestColour(const ColourTable& table) : table_(table) {}

std::uint8_t NearestColour::index_of(raster::Pixel pixel) {
  const std::uint32_t rgb = pixel & 0x00FFFFFFu;
  const std::uint32_t key = rgb | 0x01000000u;
  // The memory is optional: if it cannot be allocated, each pixel is searched directly with the
  // same result.
  if (!memory_) memory_.reset(new (std::nothrow) Remembered[kRemembered]());  // zeroed: empty
  if (!memory_) return search(rgb);
  // The top 12 bits of the 32-bit product give a slot from 0 to 4095, matching kRemembered.
  // Colours that share a slot overwrite each other, which costs a new search but never a wrong
  // answer, as the full key is compared.
  Remembered& slot = memory_[(rgb * 2654435761u) >> 20];
  if (slot.key != key) {
    slot.key = key;
    slot.index = search(rgb);
  }
  return slot.index;
}

std::uint8_t NearestColour::search(raster::Pixel rgb) const {
  std::uint8_t best = 0;
  std::uint32_t best_distance = UINT32_MAX;
  for (std::uint8_t index : table_.candidates) {
    const raster::Pixel c = table_.colours[index];
    const int dr = static_cast<int>((rgb >> 16) & 0xFF) - static_cast<int>((c >> 16) & 0xFF);
    const int dg = static_cast<int>((rgb >> 8) & 0xFF) - static_cast<int>((c >> 8) & 0xFF);
    const int db = static_cast<int>(rgb & 0xFF) - static_cast<int>(c & 0xFF);
    const auto distance = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
    // The strict comparison over ascending candidates keeps the lowest index on a tie. With no
    // candidates the answer is 0.
    if (distance < best_distance) {
      best_distance = distance;
      best = index;
      if (distance == 0) break;
    }
  }
  return best;
}

}  // namespace rastelle::image
