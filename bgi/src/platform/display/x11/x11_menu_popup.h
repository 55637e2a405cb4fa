// The window menu's popup under X11: an override-redirect window of our own on the window's
// connection, showing a picture that the runtime drew, holding the keyboard and pointer grabs
// while it is up.
#pragma once

#include <X11/Xlib.h>

#include "platform/display/backend.h"
#include "platform/raster/surface.h"

namespace rastelle::display {

struct X11MenuPopup {
  ::Window window = 0;  // made on first use, kept (unmapped) between showings
  XImage* image = nullptr;
  int x = 0, y = 0;           // top-left relative to the owner's drawing area, in screen pixels
  int width = 0, height = 0;  // in screen pixels
  bool shown = false;
};

// Where the popup's pixels and pointer positions are taken from.
struct X11MenuOwner {
  Display* display;
  ::Window window;  // the owner's window
  ::Window root;
  Visual* visual;
  int depth;
  int frame_x, frame_y;  // the drawing area's offset in the owner's window, in screen pixels
  GC gc;
  int scale = 1;  // each drawing-area pixel a scale x scale block on the screen; the menu too
};

// Shows `picture` with its top-left at (x, y) of the owner's drawing area, or hides the popup
// when picture is null.
void show_menu_popup(X11MenuPopup& popup, const X11MenuOwner& owner, const raster::Surface* picture,
                     int x, int y);
// Takes the popup's own events: repaints it on Expose (false: nothing for the runtime);
// translates keys and pointer events (true, positions in drawing-area coordinates). Events of
// other windows are left alone (false with `mine` false).
bool translate_menu_event(X11MenuPopup& popup, const X11MenuOwner& owner, XEvent& xe, Event& out,
                          bool& mine);
void destroy_menu_popup(X11MenuPopup& popup, Display* display, bool connected);

}  // namespace rastelle::display
