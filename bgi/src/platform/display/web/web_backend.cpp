// The web backend: each window is a canvas in the page. The window thread presents by turning
// the damaged rectangles into the canvas's pixel format in a picture shared with the page, which
// paints that picture's damage at its next animation frame: at most once per frame, and never a
// half-written present (the page copies only while no present is being written). The canvas's
// input events come through a ring in the same record, and wake the window thread.
#include <emscripten/threading.h>

#include <algorithm>
#include <chrono>
#include <new>

#include "platform/display/backend.h"
#include "platform/display/cooperative.h"
#include "platform/display/web/futex_wake.h"
#include "platform/display/web/page_calls.h"
#include "platform/display/web/page_window.h"

namespace rastelle::display {
namespace {

using web::PageWindow;

// How long `finish` waits for the page to paint before it counts as stalled: a hidden page
// runs no animation frames.
constexpr double kStallMs = 100.0;

struct WebWindow : BackendWindow {
  PageWindow* shared = nullptr;
  int id = -1;
  int width = 0, height = 0;
  const std::atomic<int>* number = nullptr;
  int number_told = -1;
  bool stalled = false;  // the page did not paint within kStallMs of a finish
};

WebWindow* own(BackendWindow* window) {
  return static_cast<WebWindow*>(window);
}

void free_window(WebWindow* window) {
  if (window->shared != nullptr) delete[] window->shared->picture;
  delete window->shared;
  delete window;
}

// `wake` is the one make_wake made: the page notifies its word when it queues an event.
BackendWindow* create(const WindowSpec& spec, ThreadWake& wake, std::string& error) {
  auto* window = new (std::nothrow) WebWindow;
  if (window != nullptr) window->shared = new (std::nothrow) PageWindow;
  const std::size_t pixels =
      static_cast<std::size_t>(spec.client_width) * static_cast<std::size_t>(spec.client_height);
  if (window != nullptr && window->shared != nullptr)
    window->shared->picture = new (std::nothrow) std::uint32_t[std::max<std::size_t>(pixels, 1)]();
  if (window == nullptr || window->shared == nullptr || window->shared->picture == nullptr) {
    if (window != nullptr) free_window(window);
    error = "not enough memory for a window";
    return nullptr;
  }
  PageWindow& shared = *window->shared;
  shared.width = spec.client_width;
  shared.height = spec.client_height;
  shared.wake_word = static_cast<web::FutexWake&>(wake).word();
  window->width = spec.client_width;
  window->height = spec.client_height;
  window->number = spec.number;
  window->id = rastelle_page_open_window(&shared, spec.client_width, spec.client_height,
                                         std::max(1, spec.scale), spec.frame_x, spec.caption.data(),
                                         static_cast<int>(spec.caption.size()));
  if (window->id < 0) {
    free_window(window);
    error = "the page cannot show a window";
    return nullptr;
  }
  return window;
}

void show(BackendWindow*) {}  // in the page from the start

bool make_page(BackendWindow*, int, raster::Surface&) {
  return false;  // the page cannot read our pages as they are: present converts their pixels
}

// Tells the page the window's number once the window has one.
void tell_number(WebWindow& window) {
  if (window.number == nullptr || window.number_told >= 0) return;
  const int number = window.number->load(std::memory_order_relaxed);
  if (number < 0) return;
  window.number_told = number;
  rastelle_page_number_window(window.id, number);
}

// Takes the picture from the page: it holds it only while it copies a frame's damage.
void hold_picture(PageWindow& shared) {
  for (;;) {
    std::int32_t free = web::kPictureFree;
    if (shared.picture_holder.compare_exchange_weak(free, web::kPictureWriting,
                                                    std::memory_order_acquire))
      return;
    emscripten_futex_wait(&shared.picture_holder, static_cast<std::uint32_t>(free), 1.0);
  }
}

void release_picture(PageWindow& shared) {
  shared.picture_holder.store(web::kPictureFree, std::memory_order_release);
}

// Pixels 0xTTRRGGBB (the fourth byte is the palette tag) become bytes R, G, B, 255.
inline std::uint32_t canvas_pixel(raster::Pixel pixel) {
  return 0xFF000000u | (pixel & 0x0000FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
}

void present(BackendWindow* window, int, const raster::Surface& page, const raster::Rect* rects,
             int count) {
  WebWindow& w = *own(window);
  tell_number(w);
  PageWindow& shared = *w.shared;
  const raster::Rect area{0, 0, std::min(w.width, page.width()), std::min(w.height, page.height())};
  hold_picture(shared);
  raster::Rect all{shared.damage_left, shared.damage_top, shared.damage_right,
                   shared.damage_bottom};
  for (int i = 0; i < count; ++i) {
    const raster::Rect r = raster::intersect(rects[i], area);
    if (r.empty()) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      const raster::Pixel* from = page.row(y) + r.left;
      std::uint32_t* to = shared.picture + static_cast<std::ptrdiff_t>(y) * w.width + r.left;
      for (int x = 0; x < r.width(); ++x)
        to[x] = canvas_pixel(from[x]);
    }
    all = all.empty() ? r
                      : raster::Rect{std::min(all.left, r.left), std::min(all.top, r.top),
                                     std::max(all.right, r.right), std::max(all.bottom, r.bottom)};
  }
  shared.damage_left = all.left;
  shared.damage_top = all.top;
  shared.damage_right = all.right;
  shared.damage_bottom = all.bottom;
  shared.presented.fetch_add(1, std::memory_order_release);
  release_picture(shared);
  if (shared.frame_asked.exchange(1, std::memory_order_acq_rel) == 0) rastelle_page_ask_frame(w.id);
}

bool painted_all(const PageWindow& shared) {
  return shared.painted.load(std::memory_order_acquire) ==
         shared.presented.load(std::memory_order_acquire);
}

void finish(BackendWindow* window) {
  WebWindow& w = *own(window);
  PageWindow& shared = *w.shared;
  // Without threads the page paints only while the program waits: nothing to wait for here.
  if constexpr (kCooperative) return;
  if (painted_all(shared)) {
    w.stalled = false;
    return;
  }
  if (w.stalled) return;  // until the page paints again, nothing waits for it
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until =
      Clock::now() + std::chrono::microseconds(static_cast<long>(kStallMs * 1000));
  for (;;) {
    const std::uint32_t painted = shared.painted.load(std::memory_order_acquire);
    if (painted == shared.presented.load(std::memory_order_acquire)) return;
    const double left_ms = std::chrono::duration<double, std::milli>(until - Clock::now()).count();
    if (left_ms <= 0) {
      w.stalled = true;
      return;
    }
    emscripten_futex_wait(&shared.painted, painted, left_ms);
  }
}

bool taking(BackendWindow* window) {
  const WebWindow& w = *own(window);
  return !kCooperative && !w.stalled && !painted_all(*w.shared);
}

bool busy(BackendWindow* window) {
  const WebWindow& w = *own(window);
  return !kCooperative && w.stalled && !painted_all(*w.shared);
}

int connection_fd(BackendWindow*) {
  return -1;  // events wake the window thread through its wake word
}

bool next_event(BackendWindow* window, Event& event) {
  WebWindow& w = *own(window);
  tell_number(w);
  PageWindow& shared = *w.shared;
  const std::uint32_t tail = shared.event_tail.load(std::memory_order_relaxed);
  if (tail == shared.event_head.load(std::memory_order_acquire)) return false;
  const std::int32_t* e = shared.events[tail % web::kEventSlots];
  event = Event{};
  event.type = static_cast<EventType>(e[0]);
  event.x = e[1];
  event.y = e[2];
  event.root_x = e[3];
  event.root_y = e[4];
  event.button = e[5];
  event.wheel = e[6];
  event.keysym = static_cast<std::uint32_t>(e[7]);
  event.modifiers = static_cast<unsigned>(e[8]);
  event.text_length = -1;  // the runtime derives the bytes from the keysym
  shared.event_tail.store(tail + 1, std::memory_order_release);
  switch (event.type) {
    case EventType::kKey:
    case EventType::kKeyRelease:
    case EventType::kFocusOut:
    case EventType::kButtonPress:
    case EventType::kButtonRelease:
    case EventType::kMotion:
    case EventType::kWheel:
    case EventType::kClose:
    case EventType::kMenuRequest:
    case EventType::kRecordRequest:
      return true;
    default:
      return next_event(window, event);  // nothing the page sends: skipped
  }
}

void destroy(BackendWindow* window) {
  WebWindow* w = own(window);
  rastelle_page_close_window(w->id);  // returns once the page has let go of the record
  free_window(w);
}

bool screen_size(int& width, int& height) {
  rastelle_page_screen_size(&width, &height);
  return width > 0 && height > 0;
}

void set_busy_cursor(BackendWindow* window, bool busy) {
  rastelle_page_set_busy_cursor(own(window)->id, busy ? 1 : 0);
}

void show_menu(BackendWindow* window, const raster::Surface* picture, int x, int y) {
  if (picture == nullptr || picture->width() <= 0 || picture->height() <= 0) {
    rastelle_page_show_menu(own(window)->id, nullptr, 0, 0, 0, 0);
    return;
  }
  rastelle_page_show_menu(own(window)->id, picture->data(), picture->width(), picture->height(), x,
                          y);
}

const char* display_name(BackendWindow*) {
  return "";
}

// The screen's device-pixel ratio, rounded down: a page pixel is then a whole block of device
// pixels.
int desktop_scale() {
  return rastelle_page_device_scale();
}

}  // namespace

const Backend kWebBackend = {
    .name = "web",
    .has_screen = true,
    .make_wake = web::make_futex_wake,
    .create = create,
    .show = show,
    .make_page = make_page,
    .present = present,
    .finish = finish,
    .taking = taking,
    .busy = busy,
    .connection_fd = connection_fd,
    .next_event = next_event,
    .destroy = destroy,
    .screen_size = screen_size,
    .set_busy_cursor = set_busy_cursor,
    .show_menu = show_menu,
    .display_name = display_name,
    .display_silent = nullptr,  // the page does not fall silent while the program runs
    .desktop_scale = desktop_scale,
    .keysym_from_name = nullptr,  // the names every platform knows
};

}  // namespace rastelle::display
