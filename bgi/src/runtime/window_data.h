// The state of one graphics window, and the lookups that every library call starts with.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "platform/raster/device_context.h"
#include "platform/raster/surface.h"
#include "runtime/drawing_lock.h"

namespace rastelle {

namespace text {
struct TextLook;  // the text subsystem's record of how the window's text looks
}

inline constexpr int kPageCount = 4;
inline constexpr int kMouseKinds = 14;            // WM_MOUSEMOVE (0x200) .. WM_XBUTTONDBLCLK
inline constexpr int kFirstMouseMessage = 0x200;  // kind k is message 0x200 + k

// The runtime's record of a window on the screen; opaque outside the runtime. Null stands for
// the current window in the lookups below.
struct WindowHost;
using WindowHandle = WindowHost*;

struct ArcCoords {
  std::int32_t centre_x = 0, centre_y = 0, start_x = 0, start_y = 0, end_x = 0, end_y = 0;
};

struct Viewport {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0, clip = 0;
};

struct MousePoint {
  std::int16_t x = 0, y = 0;
};

using MouseHandler = void (*)(int x, int y);

// Whether the pages' text alignment currently moves the current position (text_cp_mode): text
// output switches it only when the call needs the other mode.
enum TextPositionMode : std::int32_t {
  kTextAtPoint = 0,        // set by outtextxy: text at the given point, the position stays
  kTextAtPosition = 1,     // set by outtext: text at the current position, which moves
  kTextModeUndecided = 2,  // after graphdefaults: the next text call sets the alignment
};

// One per window, inside the window's host (window_host.h), which lives as long as anyone holds
// it (window_table.h). Settings are stored exactly as the caller passed them; the page device
// contexts carry what was made of them (pens, brushes, colours, origin, clip, font). Which thread
// writes which field is written down in runtime/README.md.
struct WindowData {
  std::int32_t client_width = 0;  // size of the drawing area and of every page
  std::int32_t client_height = 0;
  std::int32_t start_left = 0;  // screen position of the outer window when created
  std::int32_t start_top = 0;
  std::string caption;  // empty: a window without caption bar

  ArcCoords arc_coords{};  // the last arc
  std::int32_t fill_style = 1;
  std::int32_t fill_color = 15;
  std::array<std::uint8_t, 8> fill_pattern{};
  std::int32_t line_style = 0;
  std::uint32_t line_pattern = 0;  // all 32 bits kept; the low 16 shape the pen
  std::int32_t line_thickness = 1;
  std::int32_t text_font = 0;
  std::int32_t text_direction = 0;
  std::int32_t text_char_size = 1;
  std::int32_t text_horiz = 0;
  std::int32_t text_vert = 2;
  Viewport viewport{};

  WindowHandle window_handle = nullptr;
  std::array<raster::Surface, kPageCount> page_surface;
  std::array<raster::DeviceContext, kPageCount> page_dc;  // guarded by page_lock
  std::atomic<std::int32_t> visual_page{0};  // read by the window thread while it paints
  std::atomic<std::int32_t> active_page{0};
  std::atomic<bool> double_buffered{false};
  std::atomic<bool> close_exits{true};  // read by the window thread on the close button

  std::int32_t fg_color = 15;
  std::int32_t bk_color = 0;
  std::int32_t last_error = 0;
  std::int32_t aspect_x = 10000;
  std::int32_t aspect_y = 10000;
  std::int32_t char_mult_x = 1, char_div_x = 1, char_mult_y = 1, char_div_y = 1;
  std::int32_t text_cp_mode = kTextModeUndecided;
  // The font and alignment flags that text is drawn and measured with on all four pages. Made
  // and used by the text calls only, under page_lock.
  std::shared_ptr<text::TextLook> text_look;

  // Input, shared with the window thread under input_mutex.
  std::mutex input_mutex;
  std::condition_variable key_event;  // notified after every key put into key_queue
  std::deque<signed char> key_queue;
  MousePoint mouse_pos{};
  std::array<std::deque<MousePoint>, kMouseKinds> mouse_queue;
  std::array<bool, kMouseKinds> mouse_keep_all{};
  std::array<MouseHandler, kMouseKinds> mouse_handler{};
  bool closing = false;  // the window is being taken down: waiting getch calls look again
  // Keys and mouse buttons by virtual-key code, for GetAsyncKeyState and GetKeyState (the bits
  // of key_state.h), and the virtual key that each held key went down as, by its keycode.
  std::array<std::uint8_t, 256> key_states{};
  std::array<std::uint8_t, 256> held_keys{};

  std::atomic<bool> auto_refresh{true};
  DrawingLock page_lock;  // the drawing lock: guards the pages and `closed`
  bool closed = false;    // the pages are gone: calls that still hold the record draw nothing
};

// The record of a window; with a null handle, of the current window, taking the
// no-current-window exit (naming `call`) when there is none. Null while a window is still being
// created.
WindowData* window_record(WindowHandle hwnd, const char* call = __builtin_FUNCTION());

}  // namespace rastelle
