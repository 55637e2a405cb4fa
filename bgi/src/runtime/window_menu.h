// The window menu: "Save image as..." and the three print commands, between separators. It
// opens with the Menu key and with Shift+F10 (at the drawing area's top-left, its first command
// selected) and with a right click on our own frame of a window without caption (at the
// pointer, nothing selected). While it is open it takes every key and pointer event of the
// window: Up and Down move the selection, Return runs the selected command, Escape or a click
// outside closes it, a click on a command runs it. None of its keys reaches the key queue.
//
// The runtime keeps the menu's state and draws its picture; the backend shows that picture in a
// popup of its own (nothing is shown headless, where the menu works all the same). The menu's
// text and its commands are the text and image subsystems' work, reached through the table of
// the layers above (upper_layers.h); the commands run on the window thread.
#pragma once

#include <string_view>

#include "platform/display/backend.h"
#include "platform/raster/geometry.h"
#include "platform/raster/surface.h"

namespace rastelle {

struct WindowHost;
struct WindowData;

enum class MenuCommand { kNone, kSaveImage, kPrint2, kPrint45, kPrint7 };

struct MenuItem {
  const char* text;  // null for a separator
  MenuCommand command;
};

inline constexpr MenuItem kMenuItems[] = {
    {nullptr, MenuCommand::kNone},
    {"Save image as...", MenuCommand::kSaveImage},
    {"Print 2\" wide...", MenuCommand::kPrint2},
    {"Print 4.5\" wide...", MenuCommand::kPrint45},
    {"Print 7\" wide...", MenuCommand::kPrint7},
    {nullptr, MenuCommand::kNone},
};
inline constexpr int kMenuItemCount = static_cast<int>(std::size(kMenuItems));

// The print width of a print command, in inches (0 for the others).
double menu_print_width(MenuCommand command);

// Draws menu text in our default font (the text subsystem's, through upper_layers.h).
struct MenuTextPainter {
  int (*width)(std::string_view text) = nullptr;
  int (*height)() = nullptr;  // of a line
  // Text with its cells' top-left at (x, y), letters in `ink` on cells of `paper`.
  void (*draw)(raster::Surface& surface, int x, int y, std::string_view text, raster::Pixel ink,
               raster::Pixel paper) = nullptr;
};

// Replaces the command runner of the layers above (null: back to it); for tests that watch the
// commands.
using MenuCommandRunner = void (*)(WindowHost& host, MenuCommand command);
void install_menu_command_runner(MenuCommandRunner runner);

// The menu of one window; used on its window thread only.
struct MenuState {
  bool open = false;
  int selected = -1;  // index into kMenuItems of the selected command, -1 for none
  int x = 0, y = 0;   // top-left corner, in drawing-area coordinates (may lie outside it)
  bool pressed_inside = false;
};

// The menu's size and the rectangle of each item, relative to its top-left corner.
struct MenuLayout {
  int width = 0;
  int height = 0;
  raster::Rect items[kMenuItemCount];
};
MenuLayout menu_layout();

// The menu's picture with `selected` highlighted (-1: none).
raster::Surface render_menu(int selected);

// Offers an event to the menu. True when the menu took it (it opened, was open, or closed
// because of it); the event then goes nowhere else. A chosen command is put in `command` (the
// menu is closed by then); the caller runs it.
bool menu_takes_event(MenuState& menu, const display::Event& event, MenuCommand& command);

// Runs a chosen command on the window thread.
void run_menu_command(WindowHost& host, MenuCommand command);

}  // namespace rastelle
