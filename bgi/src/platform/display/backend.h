// The display backends: a small set of functions per backend, chosen by name. A backend window
// lives on the thread that created it (the window thread) and is used only there. The runtime
// owns the pages; a backend may provide their memory (shared with the display, so that a page
// is shown without a copy) and presents damaged rectangles of the visual page.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/display/thread_wake.h"
#include "platform/raster/geometry.h"
#include "platform/raster/pixel.h"
#include "platform/raster/surface.h"

namespace rastelle::display {

// Pages a backend may provide memory for: numbers 0 to kPageSlots - 1.
inline constexpr int kPageSlots = 4;

enum class EventType : std::uint8_t {
  kExpose,         // rect needs repainting
  kKey,            // a key was pressed (also each automatic repetition)
  kKeyRelease,     // a key was let go (automatic repetitions release nothing in between)
  kFocusOut,       // the window lost the keyboard: keys held now are let go elsewhere
  kButtonPress,    // button went down at (x, y)
  kButtonRelease,  // button went up at (x, y)
  kMotion,         // the pointer moved to (x, y)
  kWheel,          // the wheel turned by `wheel` notches; root_x, root_y hold the pointer
  kClose,          // the user asked to close the window (its close button)
  kLost,           // the connection to the display is gone; nothing more will come
  kFrameExtents,   // the window manager's frame: rect holds left, top, right, bottom widths
  kMenuRequest,    // the window menu was asked for at (x, y) (a right click on our frame)
  // The user asked to record the window to an animated GIF (button 1) or to stop and hand the
  // recording over (button 0): the browser page's record control.
  kRecordRequest,
};

// Modifier bits of key events (the values of X's ShiftMask, LockMask, ControlMask, Mod1Mask and
// the usual Num Lock modifier, Mod2Mask), as they were before the event.
inline constexpr unsigned kShiftModifier = 1u << 0;
inline constexpr unsigned kCapsLockModifier = 1u << 1;
inline constexpr unsigned kControlModifier = 1u << 2;
inline constexpr unsigned kAltModifier = 1u << 3;
inline constexpr unsigned kNumLockModifier = 1u << 4;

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
  // The key's own keysyms without and with Shift, whatever was held (0 when unknown), and its
  // number on the keyboard (1-255; 0 when unknown), which pairs a release with its press.
  std::array<std::uint32_t, 2> key_levels{};
  int keycode = 0;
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
  // Each drawing-area pixel is a scale x scale block on the screen (1 to 4); the frame widths
  // scale with it. Events, exposures included, still come in drawing-area pixels (pointer
  // positions divided back, rounded down); `left`, `top` and screen_size are screen pixels.
  int scale = 1;
  // The window's number: -1 until the window is entered in the window table, which happens
  // after `create`; the window thread is woken then (the web backend shows it on the canvas).
  const std::atomic<int>* number = nullptr;
};

// What a backend knows of one window: each backend derives its own record from this.
struct BackendWindow {};

struct Backend {
  const char* name;
  // False when nothing shows the windows (headless): the runtime's record of what was presented
  // is then the only screen there is.
  bool has_screen;
  // Makes the window thread's wake-up, of the kind that suits the display (thread_wake.h): with
  // connection_fd the window thread waits on the display too. Null, with errno set, when none
  // can be made.
  std::unique_ptr<ThreadWake> (*make_wake)();
  // Makes a window (not shown yet) on the calling thread; null with a message in `error` when
  // it cannot. A display whose events arrive on another thread (no connection_fd) wakes the
  // window thread through `wake`, which outlives the window.
  BackendWindow* (*create)(const WindowSpec& spec, ThreadWake& wake, std::string& error);
  void (*show)(BackendWindow* window);
  // Makes `page` a zero-filled surface of the drawing area's size on memory that `present` shows
  // without copying it, for page number `index` (below kPageSlots). False, `page` untouched,
  // when the backend offers no such memory for it: the runtime then allocates the page itself.
  // The memory may outlive the backend window (it is given back when the surface releases it).
  bool (*make_page)(BackendWindow* window, int index, raster::Surface& page);
  // Sends rectangles rects[0 .. count - 1] of `page` to the screen and returns at once: the
  // display may still be reading the page, which must not be written or released until it has
  // taken it (`finish`, or `taking` turned false). `index` is the page's number, or -1 for a
  // picture that is no page (such as the runtime's screen picture).
  void (*present)(BackendWindow* window, int index, const raster::Surface& page,
                  const raster::Rect* rects, int count);
  // Returns once the display has taken everything presented (or has stalled, see `busy`).
  void (*finish)(BackendWindow* window);
  // Without blocking: true while the display has not yet taken everything presented; false once
  // it has, or once it has taken so long that it counts as stalled (then `busy`).
  bool (*taking)(BackendWindow* window);
  // True while the display has not taken pages presented earlier after `finish` stopped
  // waiting for it (a stalled display): presenting a page now could block, so the runtime
  // keeps the damage until this turns false.
  bool (*busy)(BackendWindow* window);
  // The file descriptor to wait on for display events, or -1 when there is none (the backend
  // then calls the wake given to create when events come).
  int (*connection_fd)(BackendWindow* window);
  // The next event that is already waiting, without blocking; false when there is none.
  bool (*next_event)(BackendWindow* window, Event& event);
  void (*destroy)(BackendWindow* window);
  // The screen size in pixels; false when the backend cannot tell (no display).
  bool (*screen_size)(int& width, int& height);
  // Shows the busy cursor (true) or the normal arrow (false) over the window.
  void (*set_busy_cursor)(BackendWindow* window, bool busy);
  // Shows the window menu's picture with its top-left at (x, y) of the drawing area (it may
  // reach outside the window), above everything, taking the keyboard and the pointer: their
  // events come as the window's own, pointer positions in drawing-area coordinates. A null
  // picture takes the menu away.
  void (*show_menu)(BackendWindow* window, const raster::Surface* picture, int x, int y);
  // The name of the display the window is on (":0"), for messages; empty when there is none.
  const char* (*display_name)(BackendWindow* window);
  // Whether the window's display was given up because it stopped answering, rather than lost;
  // null in a backend without a display.
  bool (*display_silent)(BackendWindow* window);
  // The desktop's scale: its fonts' dots per inch (the Xft.dpi resource) / 96, rounded down;
  // 1 when it does not say.
  int (*desktop_scale)();
  // The keysym of a key name that the names every platform knows (keysyms.h) lack, or 0; null
  // in a backend that knows no more.
  std::uint32_t (*keysym_from_name)(std::string_view name);
};

// The rows of the table: one per platform of the build (RASTELLE_PLATFORMS), each defined in its
// platform's folder (x11/, headless/).
extern const Backend kHeadlessBackend;
extern const Backend kX11Backend;
extern const Backend kWebBackend;

// The rows built, the default platform's first.
std::span<const Backend* const> built_backends();

// The backend of that name ("x11", "headless"), or null when the build has none of that name.
const Backend* find_backend(std::string_view name);

// The platform that RASTELLE_BACKEND names, or the build's default one (the first of
// RASTELLE_PLATFORMS) when it is unset or empty.
std::string_view chosen_platform_name();

// The backend that RASTELLE_BACKEND chooses. Null with a message in `error` for a name that the
// build has no backend of.
const Backend* chosen_backend(std::string& error);

}  // namespace rastelle::display
