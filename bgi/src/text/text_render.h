// Text output into a device context: a string of Windows-1252 bytes drawn at a reference point
// by a text look's alignment flags, in its font (the default font when it has none) and the
// context's text colour, each character cell filled with the background colour first. Text always
// copies: the context's raster operation does not apply. Origin and clip rectangle apply as for any
// drawing.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/raster/device_context.h"
#include "text/font.h"

namespace rastelle::text {

// Alignment flags of a text look. Horizontal: the reference point is
// the start, the end or the middle of the text along its baseline. Vertical: the top of the
// cells, their bottom or the baseline. With kAlignUpdateCp the context's current position is
// the reference point and moves past the text. With a turned font the flags apply in the turned
// frame: "left" is where reading starts, "top" is the side the letters' tops point to.
inline constexpr std::uint32_t kAlignUpdateCp = 1;
inline constexpr std::uint32_t kAlignLeft = 0;
inline constexpr std::uint32_t kAlignRight = 2;
inline constexpr std::uint32_t kAlignCenter = 6;
inline constexpr std::uint32_t kAlignTop = 0;
inline constexpr std::uint32_t kAlignBottom = 8;
inline constexpr std::uint32_t kAlignBaseline = 24;
// The bits that tell alignments apart: centre is right plus this bit, baseline is bottom plus
// this one.
inline constexpr std::uint32_t kCentreBit = kAlignCenter & ~kAlignRight;
inline constexpr std::uint32_t kBaselineBit = kAlignBaseline & ~kAlignBottom;

// Where a text box `width` long starts along the baseline, relative to the reference point.
std::int64_t start_offset(std::uint32_t align, std::int64_t width);
// Where the top of the cells lies, downwards from the reference point in the text's frame.
std::int64_t top_offset(std::uint32_t align, const Font& font);

// How text looks: the font it is drawn and measured in and its alignment flags. A window's four
// pages always share one look, kept in the window's record.
struct TextLook {
  std::shared_ptr<const Font> font;  // null: the default console font
  std::uint32_t align = kAlignLeft | kAlignTop;
};

// The font text is drawn and measured with.
const Font& font_of(const TextLook& look);

// Width (cx: along the baseline, the sum of the characters' advances, at most INT32_MAX) and
// height (cy: the cell height) of a string in the look's font. An empty string is 0 wide and
// still one cell high.
struct TextExtent {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};
TextExtent measure_text(const TextLook& look, std::string_view text);

// Draws the text with its reference point at `at` (logical coordinates), or at the current
// position under kAlignUpdateCp. Under kAlignUpdateCp the current position then moves along the
// baseline: to the end of the text for left alignment, back to its start for right alignment,
// and not at all for centred text. Returns the device pixels that may have changed, within the
// drawable area (empty when nothing was drawn).
raster::Rect draw_text(raster::DeviceContext& dc, const TextLook& look, raster::Point at,
                       std::string_view text);

}  // namespace rastelle::text
