// Reduces the colours of a picture to a palette by median cut: the colour space is split again
// and again across the widest spread of the most weighty box of colours, at its weighted median,
// and each box becomes the mean of its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rastelle::recording {

// Returns a palette of at most `max_colours` (1 to 256) 0xRRGGBB colours for `pixels` (only
// their low 24 bits count) and sets `indices` (resized to pixels.size()) to each pixel's entry.
// Pictures with no more colours than that keep them exactly. Throws bad_alloc.
std::vector<std::uint32_t> quantise(const std::vector<std::uint32_t>& pixels,
                                    std::size_t max_colours, std::vector<std::uint8_t>& indices);

}  // namespace rastelle::recording
