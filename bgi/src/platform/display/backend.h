// The display backends: a small set of functions per backend, chosen by name. A backend window
// lives on the thread that created it (the window thread) and is used only there; the runtime
// owns the pages and copies the damaged part of the visual page into the backend's picture,
// which the backend then presents.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/raster/geometry.h"
#include "platform/raster/pixel.h"

namespace rastelle::display {

// The pixels that the user sees in a window's drawing area, in the raster layer's pixel format.
struct Picture {
  raster::Pixel* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // in pixels
  raster::Pixel* row(int y) const { return pixels + y * stride; }
};

enum class EventType : std::uint8_t {
  kExpose,         // rect needs repainting
  kKey,            // a key was pressed (also each automatic repetition)
  kButtonPress,    // button went down at (x, y)
  kButtonRelease,  // button went up at (x, y)
  kMotion,         // the pointer moved to (x, y)
  kWheel,          // the wheel turned by `wheel` notches; root_x, root_y hold the pointer
  kClose,          // the user asked to close the window (its close button)
  kLost,           // the connection to the display is gone; nothing more will come
  kFrameExtents,   // the window manager's frame: rect holds left, top, right, bottom widths
};

// Modifier bits of key events (the values of X's ShiftMask, ControlMask and Mod1Mask).
inline constexpr unsigned kShiftModifier = 1u << 0;
inline constexpr unsigned kControlModifier = 1u << 2;
inline constexpr unsigned kAltModifier = 1u << 3;

// An event from the display (or played in by the automation), in the runtime's terms.
struct Event {
  EventType type = EventType::kExpose;
  raster::Rect rect{};         // kExpose: drawing-area coordinates
  int x = 0, y = 0;            // pointer in drawing-area coordinates
  int root_x = 0, root_y = 0;  // pointer in screen coordinates
  int button = 0;              // 1 left, 2 middle, 3 right, 8 and 9 the side buttons
  int wheel = 0;               // notches: positive away from the user
  std::uint32_t keysym = 0;    // the X keysym, after the keyboard's shift levels
  unsigned modifiers = 0;      // k*Modifier bits held with the key
  // The bytes that the display's keyboard mapping gave for the key (X: XLookupString), or
  // text_length -1 when the event was made without a display and the runtime must derive them.
  std::array<char, 8> text{};
  int text_length = -1;
};

struct WindowSpec {
  int client_width = 0;  // the drawing area
  int client_height = 0;
  int left = 0;  // outer window position on the screen
  int top = 0;
  std::string caption;  // empty: no title bar, a frame of frame_x / frame_y of our own
  int frame_x = 0;
  int frame_y = 0;
};

// What a backend knows of one window: each backend derives its own record from this.
struct BackendWindow {};

struct Backend {
  const char* name;
  // Makes a window (not shown yet) on the calling thread; null with a message in `error` when
  // it cannot.
  BackendWindow* (*create)(const WindowSpec& spec, std::string& error);
  void (*show)(BackendWindow* window);
  // The drawing-area picture; stays valid until destroy.
  Picture (*picture)(BackendWindow* window);
  // Sends the given rectangle of the picture to the screen and returns at once: the display may
  // still be reading it, so only other parts of the picture may be written until `finish`.
  void (*present)(BackendWindow* window, const raster::Rect& rect);
  // Returns once the display has taken everything presented, so that the picture may be
  // written again anywhere.
  void (*finish)(BackendWindow* window);
  // The file descriptor to poll for display events, or -1 when there is none.
  int (*connection_fd)(BackendWindow* window);
  // The next event that is already waiting, without blocking; false when there is none.
  bool (*next_event)(BackendWindow* window, Event& event);
  void (*destroy)(BackendWindow* window);
  // The screen size in pixels; false when the backend cannot tell (no display).
  bool (*screen_size)(int& width, int& height);
  // Shows the busy cursor (true) or the normal arrow (false) over the window.
  void (*set_busy_cursor)(BackendWindow* window, bool busy);
};

extern const Backend kHeadlessBackend;
extern const Backend kX11Backend;

// The backend of that name ("x11" or "headless"), or null.
const Backend* find_backend(std::string_view name);

}  // namespace rastelle::display
