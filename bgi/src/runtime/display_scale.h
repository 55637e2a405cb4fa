// RASTELLE_SCALE: every window shown N times larger on the screen, each page pixel an N x N
// block. "1" to "4" ask for that N; "auto" (the default) follows the desktop's scale (Xft.dpi / 96,
// rounded down), lowered for a window that would not fit the screen at it. The program sees none
// of it: sizes, positions and mouse coordinates are in page pixels.
#pragma once

#include "platform/display/backend.h"

namespace rastelle {

inline constexpr int kLargestScale = 4;

// The scale of the screen as a whole for `backend`: what RASTELLE_SCALE asks for, or the
// desktop's scale under "auto"; 1 for a backend without a screen. Screen sizes that the program
// sees are the screen's pixels divided by it.
int screen_scale(const display::Backend& backend);

// The scale of a window whose outer size (drawing area and frame) is `outer_width` x
// `outer_height` page pixels: screen_scale, and under "auto" no more than lets it fit the screen.
int window_scale(const display::Backend& backend, int outer_width, int outer_height);

}  // namespace rastelle
