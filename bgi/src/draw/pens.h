// The pens of a window's pages: built from the drawing colour, the line style, the user pattern
// and the thickness, the same pen on all four pages.
#pragma once

#include "runtime/window_data.h"

namespace rastelle {

// Puts the pen of the window's settings on all four pages and makes their text colour the drawing
// colour; the caller holds the window's drawing lock. A line style outside 0-4 has no dash
// pattern: each page then keeps the dash pattern and width of the pen it holds, and only the
// colour follows the drawing colour.
void put_pens_locked(WindowData& window);

}  // namespace rastelle
