// The text settings of a window as they reach its pages (its font and its alignment flags),
// and text output at the current position, shared by outtext and the text stream.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/window_data.h"
#include "text/bgi_fonts.h"
#include "text/text_render.h"

namespace rastelle {

// The font style that the window's text settings describe.
text::BgiTextStyle text_style_of(const WindowData& window);

// The window's text look, made with the default font and alignment on first use (which may
// throw std::bad_alloc). Call with the window's drawing lock held.
text::TextLook& text_look_of(WindowData& window);

// Makes a font from the window's text settings for its text look. Call with the window's
// drawing lock held.
void set_font(WindowData& window);

// Sets the alignment flags of the window's justification and direction in its text look, with
// the update-position flag when `update_cp`. Call with the drawing lock held.
void set_text_alignment(WindowData& window, bool update_cp);

// outtext for a string of known length: switches the pages to the update-position alignment if
// they are not there yet, draws at the active page's current position, moves it past the text
// and refreshes the whole window. `call` is the public call, for the no-current-window exit.
void out_text(std::string_view text, const char* call = __builtin_FUNCTION());

}  // namespace rastelle
