// getpalette, setpalette, setallpalette, setrgbpalette and friends. Entries are set by EGA colour
// number (0-63, as getpalette reports them) or, with setrgbpalette, by RGB colour.
#include <graphics.h>

#include "draw/palette.h"
#include "runtime/drawing_frame.h"

using namespace rastelle;

namespace {

// Invalid palette arguments are reported through graphresult when a window is current.
void report_palette_error() {
  if (getcurrentwindow() >= 0) current_window().last_error = grError;
}

bool is_entry(int n) {
  return n >= 0 && n < kPaletteSize;
}

bool is_ega_colour(int c) {
  return c >= 0 && c < kEgaColourCount;
}

}  // namespace

void getpalette(palettetype* palette) {
  if (palette == nullptr) return;
  palette->size = kPaletteSize;
  std::lock_guard lock(palette_mutex);
  for (int n = 0; n < kPaletteSize; ++n)
    palette->colors[n] = palette_registers[n];
}

void setpalette(int colornum, int color) {
  if (!is_entry(colornum) || !is_ega_colour(color)) {
    report_palette_error();
    return;
  }
  std::lock_guard lock(palette_mutex);
  PaletteColours after = palette_colours();
  after[colornum] = ega_colour_rgb(color);
  palette_registers[colornum] = static_cast<std::int8_t>(color);
  change_palette(after);
}

void setallpalette(const palettetype* palette) {
  if (palette == nullptr) return;
  const int count = palette->size < kPaletteSize ? palette->size : kPaletteSize;
  for (int n = 0; n < count; ++n) {
    if (palette->colors[n] != -1 && !is_ega_colour(palette->colors[n])) {
      report_palette_error();
      return;
    }
  }
  std::lock_guard lock(palette_mutex);
  PaletteColours after = palette_colours();
  for (int n = 0; n < count; ++n) {
    if (palette->colors[n] == -1) continue;  // -1 keeps the entry
    after[n] = ega_colour_rgb(palette->colors[n]);
    palette_registers[n] = palette->colors[n];
  }
  change_palette(after);
}

palettetype* getdefaultpalette() {
  // Written afresh on every call, so a caller that changes it does not change the defaults.
  static palettetype defaults;
  defaults.size = kPaletteSize;
  for (int n = 0; n < kPaletteSize; ++n)
    defaults.colors[n] = kDefaultPaletteRegisters[n];
  return &defaults;
}

int getpalettesize() {
  return kPaletteSize;
}

void setrgbpalette(int colornum, int red, int green, int blue) {
  const raster::Rgb rgb =
      static_cast<raster::Rgb>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
  std::unique_lock lock(palette_mutex);
  PaletteColours after = palette_colours();
  if (is_entry(colornum)) {
    after[colornum] = rgb;
  } else if (is_ega_colour(colornum)) {
    // An EGA colour number: every entry that getpalette reports with that number.
    for (int n = 0; n < kPaletteSize; ++n) {
      if (palette_registers[n] == colornum) after[n] = rgb;
    }
  } else {
    lock.unlock();
    report_palette_error();
    return;
  }
  change_palette(after);
}
