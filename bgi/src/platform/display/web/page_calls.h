// The page's side of the web backend (bgi/web/library_rastelle_windows.js): each call runs on the
// page's own thread, the ones that return something (or must be done before the caller goes
// on) waiting for it, the others queued to it.
#pragma once

#include <cstdint>

extern "C" {

// Puts a window into the page: its frame (a title bar with `caption`, UTF-8 or Windows-1252
// bytes, and a close button; for an empty caption a border `frame` pixels wide) and its canvas
// of width x height, each pixel shown as a scale x scale block of the screen's device pixels.
// A right click on the frame asks for the window menu. Returns the page's id of the window, or
// -1.
int rastelle_page_open_window(void* shared, int width, int height, int scale, int frame,
                              const char* caption, int caption_length);
// The window's number, for its canvas's data-rastelle-window attribute.
void rastelle_page_number_window(int id, int number);
// Asks for an animation frame that paints the window's damage.
void rastelle_page_ask_frame(int id);
// Takes the window out of the page; the page no longer touches its shared record afterwards.
void rastelle_page_close_window(int id);
// The busy cursor (1) or the arrow (0) over the window's canvas.
void rastelle_page_set_busy_cursor(int id, int busy);
// Shows `pixels` (width x height, the raster layer's pixels) above the window at (x, y) of its
// canvas; null pixels take it away.
void rastelle_page_show_menu(int id, const std::uint32_t* pixels, int width, int height, int x,
                             int y);
// The screen's size in device pixels.
void rastelle_page_screen_size(int* width, int* height);
// The screen's device-pixel ratio rounded down (at least 1).
int rastelle_page_device_scale();
}
