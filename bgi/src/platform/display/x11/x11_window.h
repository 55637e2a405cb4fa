// The x11 backend's record of a window and what its files share. One X connection per window,
// opened on the window thread. The backend is split by concern: making and taking down the
// window (x11_window.cpp), the pages and their shared memory (x11_pages.cpp), presenting
// (x11_present.cpp) and events (x11_events.cpp); x11_backend.cpp holds the function table.
// Only those files include this header (Xlib's macros stay out of the rest of the library).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/display/backend.h"
#include "platform/display/x11/x11_menu_popup.h"

namespace rastelle::display::x11 {

// How long `finish` waits for the server to read pages presented in place. A local server takes
// a few milliseconds for a whole page; one that takes longer has stalled (another client holds
// a server grab, say), and drawing calls, which wait for the page meanwhile, must not stall
// with it.
inline constexpr std::chrono::milliseconds kPageReadWait{100};

// A page in a shared-memory segment that the server has attached (read-only).
struct PageImage {
  XImage* image = nullptr;
  XShmSegmentInfo shm{};
};

struct X11Window : BackendWindow {
  X11Window() = default;
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;
  ~X11Window();  // takes the connection off the server watch

  Display* display = nullptr;
  std::string display_name;  // as Xlib names it (":0"), for messages
  ::Window window = 0;
  ::Window root = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  int width = 0;  // drawing area
  int height = 0;
  int frame_x = 0;  // our own frame around it (undecorated windows), in screen pixels
  int frame_y = 0;
  bool captioned = true;
  // Each drawing-area pixel is a scale x scale block on the screen. Where the server offers
  // RENDER, it enlarges: a repaint goes to `upload` (a pixmap of the drawing area's size) as at
  // scale 1, and is composited from there with a scaling transform and the nearest filter.
  // Otherwise the pages are ours and each repaint is enlarged into `scaled` (shared with the
  // server when it can be) and sent from there.
  int scale = 1;
  Pixmap upload = 0;
  Picture upload_picture = 0;
  Picture window_picture = 0;
  XImage* scaled = nullptr;
  XShmSegmentInfo scaled_shm{};

  // How pages reach the server. A direct visual (our pixel format) with working MIT-SHM: each
  // page lives in a shared segment that the server reads (shm_page). A direct visual without
  // it: XPutImage straight from the page (page_image, whose data is set for each request).
  // Another visual: a converted copy of the drawing area (converted).
  bool direct = true;  // the visual's pixels are ours: 0x00RRGGBB, least significant byte first
  bool shm_pages = false;
  std::array<PageImage, kPageSlots> shm_page{};
  XImage* page_image = nullptr;
  XImage* converted = nullptr;
  // Pages presented in place whose completion event has not come yet; `stalled` once a wait for
  // them ran out, until they have all come.
  int completion_type = -1;
  int completions_pending = 0;
  bool stalled = false;
  std::chrono::steady_clock::time_point presented_at{};  // of the last such present
  int red_shift = 16, green_shift = 8, blue_shift = 0, red_bits = 8, green_bits = 8, blue_bits = 8;

  Atom wm_protocols = 0, wm_delete_window = 0, net_frame_extents = 0, net_wm_moveresize = 0;
  bool wm_moves = false;  // the window manager moves windows on request
  // The server reports a held key's automatic repetitions as presses alone (XKB's detectable
  // auto-repeat); otherwise each repetition comes as a release and a press at the same time.
  bool repeats_detectable = false;
  bool dragging = false;  // moving the window ourselves (no window manager)
  int drag_dx = 0, drag_dy = 0;
  int window_x = 0, window_y = 0;  // outer position, from the last configure event
  std::atomic<bool> lost{false};
  bool lost_reported = false;
  // The server watch (x11_server_watch.h): since when the window thread has been waiting for the
  // server (steady-clock ticks, 0 when it is not), whether the watch found the server silent,
  // and the watch's own descriptor of the connection.
  std::atomic<std::int64_t> waiting_since{0};
  std::atomic<bool> silent{false};
  int watch_fd = -1;
  Cursor busy_cursor = 0;  // made on first use
  X11MenuPopup menu;
};

inline X11Window& own(BackendWindow* window) {
  return *static_cast<X11Window*>(window);
}

// A colour (0x00RRGGBB) as a pixel value of the window's visual.
unsigned long visual_pixel(const X11Window& w, raster::Pixel p);

// x11_window.cpp
BackendWindow* create(const WindowSpec& spec, ThreadWake& wake, std::string& error);
void show(BackendWindow* window);
void destroy(BackendWindow* window);
bool screen_size(int& width, int& height);
// The desktop's scale: Xft.dpi from the server's resources / 96, rounded down (1 to 4).
int desktop_scale();
const char* display_name(BackendWindow* window);
// Whether the connection was given up because the server stopped answering.
bool display_silent(BackendWindow* window);
void set_busy_cursor(BackendWindow* window, bool busy);
void show_menu(BackendWindow* window, const raster::Surface* picture, int x, int y);
// What the window menu's popup needs of its window.
X11MenuOwner menu_owner(const X11Window& w);
// Paints our frame around the drawing area of a window without caption.
void draw_frame(X11Window& w);

// x11_pages.cpp
bool make_page(BackendWindow* window, int index, raster::Surface& page);
// The images through which pages in our own memory are sent; false with a message when they
// cannot be made.
bool make_images(X11Window& w, std::string& error);
void release_images(X11Window& w);
// Scaling by the server (RENDER), for a visual of our pixel format; false when it is not to be
// had, and then nothing is left made.
bool set_up_server_scaling(X11Window& w);

// x11_present.cpp
void present(BackendWindow* window, int index, const raster::Surface& page,
             const raster::Rect* rects, int count);
void finish(BackendWindow* window);
bool taking(BackendWindow* window);
bool busy(BackendWindow* window);
// Counts a completion event of a page presented in place.
void count_completion(X11Window& w);

// x11_keysym_names.cpp: Xlib's table of keysym names.
std::uint32_t keysym_from_name(std::string_view name);

// x11_events.cpp
int connection_fd(BackendWindow* window);
bool next_event(BackendWindow* window, Event& event);

}  // namespace rastelle::display::x11
