// The text settings of a window as they reach its pages (its font and its alignment flags),
// and text output at the current position, shared by outtext and the text stream.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/window_data.h"
#include "text/bgi_fonts.h"

namespace rastelle {

// The font style that the window's text settings describe.
text::BgiTextStyle text_style_of(const WindowData& window);

// Makes a font from the window's text settings and selects it into its four pages, page 0
// first. Call with the window's drawing lock held.
void set_font(WindowData& window);

// Sets the alignment flags of the window's justification and direction on its four pages, with
// the update-position flag when `update_cp`. Call with the drawing lock held.
void set_text_alignment(WindowData& window, bool update_cp);

// outtext for a string of known length: switches the pages to the update-position alignment if
// they are not there yet, draws at the active page's current position, moves it past the text
// and refreshes the whole window.
void out_text(std::string_view text);

}  // namespace rastelle
