/*
 * Lays out, draws and operates a popup menu over the fixed table kMenuItems. menu_layout()
 * measures the texts through the painter of the layers above, and both the picture and the hit
 * tests use its rectangles, so what is drawn and what is clicked agree. menu_takes_event() changes
 * the MenuState it is given and hands a chosen command back to its caller, which passes it to
 * run_menu_command() afterwards. The one thing kept here between calls is the replaceable command
 * runner.
 */
#include "runtime/window_menu.h"

#include <algorithm>
#include <atomic>

#include "platform/display/keysyms.h"
#include "runtime/upper_layers.h"

namespace rastelle {
namespace {

// Atomic, so that the runner may be installed on another thread than the one that runs commands.
std::atomic<MenuCommandRunner> command_runner{nullptr};

constexpr int kBorder = 3;
constexpr int kItemPadX = 20;
constexpr int kItemPadY = 5;
constexpr int kSeparatorHeight = 8;
constexpr raster::Pixel kFace = 0xd4d0c8;
constexpr raster::Pixel kEdgeLight = 0xffffff;
constexpr raster::Pixel kEdgeDark = 0x404040;
constexpr raster::Pixel kEdgeShade = 0x808080;
constexpr raster::Pixel kHighlight = 0x000080;
constexpr raster::Pixel kText = 0x000000;
constexpr raster::Pixel kHighlightText = 0xffffff;

// The range is tested before the table is read, so -1 (no selection, no item hit) may be passed.
// Separators have no text and are not commands.
bool is_command(int index) {
  return index >= 0 && index < kMenuItemCount && kMenuItems[index].text != nullptr;
}

int first_command() {
  for (int i = 0; i < kMenuItemCount; ++i)
    if (is_command(i)) return i;
  return -1;
}

// The next command from `from` in direction `step`, going round the ends.
int step_selection(int from, int step) {
  // From -1 the first try is the end that `step` starts at: going down it tries 0, a separator,
  // then 1, the first command. From 4 going down it tries 5 and 0, both separators, and lands on
  // 1.
  int i = from;
  for (int tries = 0; tries < kMenuItemCount; ++tries) {
    // Adding kMenuItemCount keeps the dividend from going negative: from 0 with step -1 it gives
    // (0 - 1 + 6) % 6 = 5.
    i = from < 0 && tries == 0 ? (step > 0 ? 0 : kMenuItemCount - 1)
                               : (i + step + kMenuItemCount) % kMenuItemCount;
    if (is_command(i)) return i;
  }
  // One full round found no command, so the selection stays as it was.
  return from;
}

// Takes drawing-area coordinates and may return a separator, so callers check the result with
// is_command(). The border gives -1.
int item_at(const MenuState& menu, int x, int y) {
  const MenuLayout layout = menu_layout();
  const int mx = x - menu.x, my = y - menu.y;
  for (int i = 0; i < kMenuItemCount; ++i) {
    const raster::Rect& r = layout.items[i];
    if (mx >= r.left && mx < r.right && my >= r.top && my < r.bottom) return i;
  }
  return -1;
}

// Counts the border and the separators as inside, unlike a test for commands, so a press on them
// does not close the menu.
bool inside(const MenuState& menu, int x, int y) {
  const MenuLayout layout = menu_layout();
  return x >= menu.x && y >= menu.y && x < menu.x + layout.width && y < menu.y + layout.height;
}

void fill(raster::Surface& s, raster::Rect r, raster::Pixel colour) {
  // Clipped first, because the rows are then written through plain pointers.
  r = raster::intersect(r, s.bounds());
  for (int y = r.top; y < r.bottom; ++y)
    std::fill(s.row(y) + r.left, s.row(y) + r.right, colour);
}

void close_menu(MenuState& menu) {
  menu.open = false;
  menu.selected = -1;
  menu.pressed_inside = false;
}

}  // namespace

double menu_print_width(MenuCommand command) {
  switch (command) {
    case MenuCommand::kPrint2:
      return 2.0;
    case MenuCommand::kPrint45:
      return 4.5;
    case MenuCommand::kPrint7:
      return 7.0;
    default:
      return 0.0;
  }
}

void install_menu_command_runner(MenuCommandRunner runner) {
  command_runner.store(runner);
}

MenuLayout menu_layout() {
  const MenuTextPainter& painter = upper_layers().menu_text;
  // Without a painter the texts measure 0, but the items keep their padding (10 pixels high), so
  // they can still be hit.
  const int text_height = painter.height != nullptr ? painter.height() : 0;
  int text_width = 0;
  for (const MenuItem& item : kMenuItems)
    if (item.text != nullptr && painter.width != nullptr)
      text_width = std::max(text_width, painter.width(item.text));
  MenuLayout layout;
  layout.width = 2 * kBorder + 2 * kItemPadX + text_width;
  int y = kBorder;
  for (int i = 0; i < kMenuItemCount; ++i) {
    const int h = kMenuItems[i].text != nullptr ? text_height + 2 * kItemPadY : kSeparatorHeight;
    // Items follow each other without gaps. With a text height of 16, the first separator covers y
    // 3 to 11, the first command 11 to 37, the last separator 115 to 123, and the menu is 126
    // high.
    layout.items[i] = raster::Rect{kBorder, y, layout.width - kBorder, y + h};
    y += h;
  }
  layout.height = y + kBorder;
  return layout;
}

raster::Surface render_menu(int selected) {
  const MenuLayout layout = menu_layout();
  raster::Surface s;
  // On a failed allocation the surface goes back with nothing drawn on it.
  if (!s.allocate(layout.width, layout.height)) return s;
  const int w = layout.width, h = layout.height;
  fill(s, {0, 0, w, h}, kFace);
  // A raised edge, as menus have.
  fill(s, {0, 0, w, 1}, kFace);
  fill(s, {1, 1, w - 1, 2}, kEdgeLight);
  fill(s, {1, 1, 2, h - 1}, kEdgeLight);
  fill(s, {0, h - 1, w, h}, kEdgeDark);
  fill(s, {w - 1, 0, w, h}, kEdgeDark);
  // Drawn after the light lines, so the shade wins at the two corners where they meet.
  fill(s, {1, h - 2, w - 1, h - 1}, kEdgeShade);
  fill(s, {w - 2, 1, w - 1, h - 1}, kEdgeShade);
  const MenuTextPainter& painter = upper_layers().menu_text;
  for (int i = 0; i < kMenuItemCount; ++i) {
    const raster::Rect& r = layout.items[i];
    if (kMenuItems[i].text == nullptr) {
      // A groove of two rows about the middle: for y 3 to 11, mid is 7, with the shade on row 6
      // and the light on row 7.
      const int mid = (r.top + r.bottom) / 2;
      fill(s, {r.left + 1, mid - 1, r.right - 1, mid}, kEdgeShade);
      fill(s, {r.left + 1, mid, r.right - 1, mid + 1}, kEdgeLight);
      continue;
    }
    const bool lit = i == selected;
    // The bar spans the whole item; the text is then given the same colour as paper, so that its
    // cells blend into the bar.
    if (lit) fill(s, r, kHighlight);
    if (painter.draw != nullptr)
      painter.draw(s, r.left + kItemPadX, r.top + kItemPadY, kMenuItems[i].text,
                   lit ? kHighlightText : kText, lit ? kHighlight : kFace);
  }
  return s;
}

bool menu_takes_event(MenuState& menu, const display::Event& event, MenuCommand& command) {
  namespace ks = display::keysym;
  using display::EventType;
  // Reset on each call, so the caller sees a command only from the event that chose it.
  command = MenuCommand::kNone;
  const bool opening_key =
      event.type == EventType::kKey &&
      (event.keysym == ks::kMenu ||
       (event.keysym == ks::kF10 && (event.modifiers & display::kShiftModifier) != 0));
  if (!menu.open) {
    if (opening_key) {
      menu.open = true;
      menu.x = 0;
      menu.y = 0;
      menu.selected = first_command();
      menu.pressed_inside = false;
      return true;
    }
    if (event.type == EventType::kMenuRequest) {
      menu.open = true;
      menu.x = event.x;
      menu.y = event.y;
      // With no selection, the first Down goes to the first command and the first Up to the last.
      menu.selected = -1;
      menu.pressed_inside = false;
      return true;
    }
    return false;
  }

  switch (event.type) {
    case EventType::kKey:
      switch (event.keysym) {
        case ks::kUp:
        case ks::kKpUp:
          menu.selected = step_selection(menu.selected, -1);
          break;
        case ks::kDown:
        case ks::kKpDown:
          menu.selected = step_selection(menu.selected, 1);
          break;
        case ks::kHome:
        case ks::kKpHome:
          // Starting from -1 makes the search begin at the end of the table, whatever is selected
          // now.
          menu.selected = step_selection(-1, 1);
          break;
        case ks::kEnd:
        case ks::kKpEnd:
          menu.selected = step_selection(-1, -1);
          break;
        case ks::kReturn:
        case ks::kKpEnter:
          // Read before close_menu(), which sets the selection to -1. With nothing selected,
          // Return just closes the menu.
          if (is_command(menu.selected)) command = kMenuItems[menu.selected].command;
          close_menu(menu);
          break;
        case ks::kEscape:
          close_menu(menu);
          break;
        default:
          // The keys that open the menu close it again; any other key does nothing.
          if (opening_key) close_menu(menu);
          break;
      }
      return true;
    case EventType::kMotion:
      // Over a separator or outside the menu the last selection stays.
      if (const int i = item_at(menu, event.x, event.y); is_command(i)) menu.selected = i;
      return true;
    case EventType::kButtonPress:
      if (!inside(menu, event.x, event.y)) {
        close_menu(menu);  // a click outside closes the menu and goes nowhere else
        return true;
      }
      menu.pressed_inside = true;
      if (const int i = item_at(menu, event.x, event.y); is_command(i)) menu.selected = i;
      return true;
    // A release on a separator, on the border or outside leaves the menu open. That includes a
    // release at the very point where a menu request opened it, since the menu's corner lies there
    // and belongs to the border.
    case EventType::kButtonRelease:
      // A command runs when the button goes up on it (also after a press elsewhere in the
      // menu, or on the frame that opened it).
      if (const int i = item_at(menu, event.x, event.y); is_command(i)) {
        command = kMenuItems[i].command;
        close_menu(menu);
      }
      menu.pressed_inside = false;
      return true;
    case EventType::kWheel:
    case EventType::kMenuRequest:
    case EventType::kKeyRelease:
      return true;
    // Focus changes and the window's own upkeep events are passed on to the caller while the menu
    // stays open.
    case EventType::kFocusOut:
      return false;
    case EventType::kClose:
    case EventType::kLost:
      // The menu closes, but the event is not taken, so the window still handles it.
      close_menu(menu);
      return false;
    case EventType::kExpose:
    case EventType::kFrameExtents:
    case EventType::kRecordRequest:
      return false;
  }
  return false;
}

void run_menu_command(WindowHost& host, MenuCommand command) {
  if (command == MenuCommand::kNone) return;
  // Loaded once, so the null test and the call see the same runner.
  MenuCommandRunner runner = command_runner.load();
  if (runner == nullptr) runner = upper_layers().carry_out_menu_command;
  if (runner != nullptr) runner(host, command);
}

}  // namespace rastelle
