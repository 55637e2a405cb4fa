#include "runtime/system_metrics.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "platform/display/backend.h"
#include "runtime/display_scale.h"

namespace rastelle {
namespace {

std::atomic<int> caption_height{kDefaultCaptionHeight};
std::atomic<int> frame_x{kDefaultFrameX};
std::atomic<int> frame_y{kDefaultFrameY};

struct ScreenSize {
  std::mutex mutex;
  const display::Backend* asked = nullptr;  // the backend the cached size came from
  int width = kHeadlessScreenWidth;
  int height = kHeadlessScreenHeight;
};

}  // namespace

SystemMetrics system_metrics() {
  static ScreenSize* const screen = new ScreenSize;  // used by window threads until the end
  std::string error;
  const display::Backend* backend = display::chosen_backend(error);
  SystemMetrics m{kHeadlessScreenWidth, kHeadlessScreenHeight, caption_height.load(),
                  frame_x.load(), frame_y.load()};
  if (backend != nullptr) {
    std::lock_guard lock(screen->mutex);
    if (screen->asked != backend) {
      int width = 0, height = 0;
      if (backend->screen_size(width, height) && width > 0 && height > 0) {
        screen->width = width;
        screen->height = height;
      } else {
        screen->width = kHeadlessScreenWidth;
        screen->height = kHeadlessScreenHeight;
      }
      screen->asked = backend;
    }
    // In page pixels, as the program sees everything on a scaled screen.
    const int scale = screen_scale(*backend);
    m.screen_width = std::max(1, screen->width / scale);
    m.screen_height = std::max(1, screen->height / scale);
  }
  return m;
}

SystemMetrics frame_metrics() {
  return SystemMetrics{kHeadlessScreenWidth, kHeadlessScreenHeight, caption_height.load(),
                       frame_x.load(), frame_y.load()};
}

void set_frame_metrics(int caption, int fx, int fy) {
  // Frame extents beyond a tenth of any real screen are not believed.
  if (caption < 0 || fx < 0 || fy < 0 || caption > 200 || fx > 100 || fy > 100) return;
  caption_height.store(caption);
  frame_x.store(fx);
  frame_y.store(fy);
}

}  // namespace rastelle
