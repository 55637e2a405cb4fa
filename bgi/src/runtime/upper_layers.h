// What the layers above the runtime do for it. The runtime calls draw, text and image work only
// through this one table, which the public library fills before the first window opens
// (library/upper_layers.cpp). A row left null means the work is not there: the runtime linked
// with the layers below it alone still opens, serves and closes windows.
#pragma once

#include <string>

#include "platform/raster/surface.h"
#include "runtime/window_menu.h"

namespace rastelle {

struct WindowData;
struct WindowHost;

struct UpperLayers {
  // The drawing state a new window starts with (defaults, a black active page, colours); called
  // on the caller's thread with the window pinned (window_table.h). Null: the pages stay as
  // made (black), the settings as the record starts them.
  void (*put_default_drawing_state)(WindowData& window) = nullptr;
  // Draws the window menu's text (null rows: the menu shows no text).
  MenuTextPainter menu_text{};
  // Carries out a menu command for a window, on its window thread (null: nothing is done).
  void (*carry_out_menu_command)(WindowHost& host, MenuCommand command) = nullptr;
  // Writes a picture to a file in the format its name asks for; false with a reason in `error`
  // (null: nothing can be written, which the caller reports).
  bool (*write_picture_file)(const std::string& path, const raster::Surface& picture,
                             std::string& error) = nullptr;
};

// Installs the table (kept, not copied: it must outlive every window). Any thread; later calls
// replace earlier ones.
void install_upper_layers(const UpperLayers& layers);

// The installed table, or one of null rows before any is installed.
const UpperLayers& upper_layers();

}  // namespace rastelle
