// Window properties on X11, read and written in one place: the backend's windows and the message
// box of the desktop layer set their names, class, size and protocols here.
#pragma once

#include <X11/Xlib.h>

#include <span>
#include <string>
#include <vector>

namespace rastelle::display::x11 {

// The 32-bit items (as Xlib hands them over: one long each) of a property of type `type`, at
// most `max_items` of them; empty when the window has no such property or it has another type
// or format.
std::vector<long> read_property32(Display* d, ::Window w, Atom property, Atom type, long max_items);
void write_property32(Display* d, ::Window w, Atom property, Atom type,
                      std::span<const long> items);

// A caption's bytes as UTF-8 for _NET_WM_NAME and as Latin-1 for WM_NAME: bytes that are UTF-8
// already are kept (characters beyond Latin-1 become '?' in the Latin-1 form); any other bytes
// are read as Latin-1.
struct CaptionTexts {
  std::string utf8;
  std::string latin1;
};
CaptionTexts caption_texts(const std::string& caption);

// What every top-level window of ours tells the window manager.
struct TopLevelProperties {
  std::string caption;
  const char* res_class = "";  // WM_CLASS is "rastelle", res_class
  int x = 0, y = 0;            // outer position
  int width = 0, height = 0;   // outer size: fixed, the window is not resizable
  bool dialog = false;         // a dialog of the program (_NET_WM_WINDOW_TYPE_DIALOG)
};

// Sets the names (WM_NAME, _NET_WM_NAME), WM_CLASS, WM_HINTS (takes input, starts normal),
// fixed-size normal hints at the position given, the WM_DELETE_WINDOW protocol and _NET_WM_PID,
// and the dialog window type where asked.
void set_top_level_properties(Display* d, ::Window w, const TopLevelProperties& properties);

}  // namespace rastelle::display::x11
