// The BGI text calls: choosing font, direction, size and justification, reading them back,
// drawing text at a point or at the current position, and measuring it.
//
// A null string is taken as the empty string: nothing is drawn, the position does not move,
// textwidth answers 0 and textheight the cell height.
#include <graphics.h>

#include <memory>
#include <new>
#include <string_view>

#include "runtime/drawing_call.h"
#include "text/text_output.h"
#include "text/text_render.h"

namespace rastelle {
namespace {

std::string_view text_or_empty(const char* text) {
  return text != nullptr ? std::string_view(text) : std::string_view();
}

// Draws under the drawing frame: the alignment switched to the mode the call needs first.
// `call` (here and below) is the public call, for the no-current-window exit.
void draw_with_mode(std::string_view text, TextPositionMode mode, raster::Point at,
                    const char* call) {
  draw_whole_page(
      [text, mode, at](raster::DeviceContext& page, WindowData& window) {
        if (window.text_cp_mode != mode) {
          window.text_cp_mode = mode;
          set_text_alignment(window, mode == kTextAtPosition);
        }
        text::draw_text(page, text_look_of(window), at, text);
      },
      call);
}

text::TextExtent measure(const char* text, const char* call = __builtin_FUNCTION()) {
  return use_active_page(
      text::TextExtent{},
      [text](raster::DeviceContext&, WindowData& window) {
        return text::measure_text(text_look_of(window), text_or_empty(text));
      },
      call);
}

}  // namespace

text::BgiTextStyle text_style_of(const WindowData& window) {
  text::BgiTextStyle style;
  style.font = window.text_font;
  style.direction = window.text_direction;
  style.char_size = window.text_char_size;
  style.mult_x = window.char_mult_x;
  style.div_x = window.char_div_x;
  style.mult_y = window.char_mult_y;
  style.div_y = window.char_div_y;
  return style;
}

void out_text(std::string_view text, const char* call) {
  draw_with_mode(text, kTextAtPosition, raster::Point{}, call);
}

text::TextLook& text_look_of(WindowData& window) {
  if (window.text_look == nullptr) window.text_look = std::make_shared<text::TextLook>();
  return *window.text_look;
}

void set_font(WindowData& window) {
  text_look_of(window).font = text::Font::create(text::bgi_font_request(text_style_of(window)));
}

void set_text_alignment(WindowData& window, bool update_cp) {
  std::uint32_t flags =
      text::bgi_text_alignment(window.text_direction, window.text_horiz, window.text_vert);
  if (update_cp) flags |= text::kAlignUpdateCp;
  text_look_of(window).align = flags;
}

namespace {

void settextstyle_unguarded(int font, int direction, int charsize,
                            const char* call = __builtin_FUNCTION()) {
  WindowData& window = current_window(call);
  window.text_font = font;
  window.text_direction = direction;
  window.text_char_size = charsize;
  PagesLock lock(window);
  if (lock.locked()) set_font(window);
}

void setusercharsize_unguarded(int multx, int divx, int multy, int divy,
                               const char* call = __builtin_FUNCTION()) {
  WindowData& window = current_window(call);
  window.char_mult_x = multx;
  window.char_div_x = divx;
  window.char_mult_y = multy;
  window.char_div_y = divy;
  PagesLock lock(window);
  if (lock.locked()) set_font(window);
}

void settextjustify_unguarded(int horiz, int vert, const char* call = __builtin_FUNCTION()) {
  WindowData& window = current_window(call);
  window.text_horiz = horiz;
  window.text_vert = vert;
  PagesLock lock(window);
  if (lock.locked()) set_text_alignment(window, window.text_cp_mode == kTextAtPosition);
}

void outtextxy_unguarded(int x, int y, const char* text, const char* call = __builtin_FUNCTION()) {
  draw_with_mode(text_or_empty(text), kTextAtPoint, raster::Point{x, y}, call);
}

// Under the update-position flag the page's current position is the reference point and the
// coordinates are not used.
void outtext_unguarded(const char* text, const char* call = __builtin_FUNCTION()) {
  out_text(text_or_empty(text), call);
}

}  // namespace
}  // namespace rastelle

// Memory may run out while a font is made or the console font is read: the call then does
// nothing (the measuring calls answer 0), as any other failing call, instead of ending the
// program with an exception.
using namespace rastelle;

void settextstyle(int font, int direction, int charsize) {
  try {
    settextstyle_unguarded(font, direction, charsize);
  } catch (const std::bad_alloc&) {
  }
}

void setusercharsize(int multx, int divx, int multy, int divy) {
  try {
    setusercharsize_unguarded(multx, divx, multy, divy);
  } catch (const std::bad_alloc&) {
  }
}

void settextjustify(int horiz, int vert) {
  try {
    settextjustify_unguarded(horiz, vert);
  } catch (const std::bad_alloc&) {
  }
}

void outtextxy(int x, int y, const char* text) {
  try {
    outtextxy_unguarded(x, y, text);
  } catch (const std::bad_alloc&) {
  }
}

void outtext(const char* text) {
  try {
    outtext_unguarded(text);
  } catch (const std::bad_alloc&) {
  }
}

int textwidth(const char* text) {
  try {
    return measure(text).cx;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int textheight(const char* text) {
  try {
    return measure(text).cy;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void gettextsettings(textsettingstype* settings) {
  if (settings == nullptr) return;
  const WindowData& window = current_window();
  settings->font = window.text_font;
  settings->direction = window.text_direction;
  settings->charsize = window.text_char_size;
  settings->horiz = window.text_horiz;
  settings->vert = window.text_vert;
}
