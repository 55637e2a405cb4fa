// What the repaint costs the program and what reaches the screen, in one run:
//  - ScatteredShape: one 40 x 25 fillellipse at a random place of the visual page with automatic
//    refresh, on windows of 640 x 480 to 4096 x 4096; headless (`ours`) and under Xvfb
//    (ScatteredShapeX11). The window thread repaints meanwhile: the case measures what the
//    repaints cost the drawing loop, which should not grow with the window. `unshown` draws
//    the same shapes with automatic refresh off: the cost of the drawing alone.
//  - FlipLoop: a double-buffered loop drawing 40 shapes on the back page and calling swapbuffers
//    at 60, 144 and 500 flips a second (FlipsUnpaced: as fast as it can). `ours` runs under Xvfb
//    and `headless` without a display: items are shapes per second of the time spent drawing and
//    flipping (the pacing sleep left out), so ours / headless is what the display costs the
//    loop. A second X client watches the window with the DAMAGE extension and counts the
//    presents that reach it: `presented` per flip (every flip should be presented) and
//    `presented_fps`.
// Without DISPLAY a private Xvfb is started (bench_display.h).
#include <benchmark/benchmark.h>
#include <graphics.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "bench_display.h"
#include "bench_window.h"
#include "runtime/drawing_frame.h"
#include "runtime/window_host.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
// clang-format on

namespace {

// A small generator of places: the same sequence in every case.
struct Places {
  std::uint32_t state = 12345;
  int next(int range) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((static_cast<std::uint64_t>(state >> 8) * range) >> 24);
  }
};

void scattered_shapes(benchmark::State& state, const char* backend, bool refresh = true) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  if (std::string(backend) == "x11" && !rastelle::bench::ensure_display()) {
    state.SkipWithError("no display and no Xvfb");
    return;
  }
  BENCH_OPEN_WINDOW(state, backend, width, height);
  setfillstyle(SOLID_FILL, YELLOW);
  setcolor(YELLOW);
  setrefreshingbgi(refresh);
  Places places;
  for (auto _ : state)
    fillellipse(places.next(width), places.next(height), 20, 12);
  state.SetItemsProcessed(state.iterations());  // shapes
}

void BM_ScatteredShape_ours(benchmark::State& state) {
  scattered_shapes(state, "headless");
}
BENCHMARK(BM_ScatteredShape_ours)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({4096, 4096})
    ->UseRealTime();

// The same shapes never repainted (automatic refresh off): what drawing alone costs on each size,
// the floor that no repaint can go below.
void BM_ScatteredShape_unshown(benchmark::State& state) {
  scattered_shapes(state, "headless", false);
}
BENCHMARK(BM_ScatteredShape_unshown)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({4096, 4096})
    ->UseRealTime();

void BM_ScatteredShapeX11_ours(benchmark::State& state) {
  scattered_shapes(state, "x11");
}
BENCHMARK(BM_ScatteredShapeX11_ours)
    ->Args({640, 480})
    ->Args({1920, 1080})
    ->Args({4096, 4096})
    ->UseRealTime();

// A second client that counts the presents reaching a window: each request that draws into the
// window is one DamageNotify whose `more` is false.
class DamageObserver {
 public:
  bool watch(const char* title) {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return false;
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &event_base_, &error_base)) return false;
    const ::Window window = find(title);
    if (window == 0) return false;
    damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
    XSync(display_, False);
    return true;
  }
  ~DamageObserver() {
    if (display_ == nullptr) return;
    if (damage_ != 0) XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
  }
  // Reads what has come and returns the presents counted since the last call.
  std::int64_t take(bool sync) {
    if (sync) XSync(display_, False);
    std::int64_t presents = 0;
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == event_base_ + XDamageNotify &&
          !reinterpret_cast<XDamageNotifyEvent&>(event).more)
        ++presents;
    }
    return presents;
  }

 private:
  ::Window find(const char* title) {
    ::Window root_return, parent, found = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children,
                    &count))
      return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      XWindowAttributes a;
      char* name = nullptr;
      if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
          XFetchName(display_, children[i], &name) && name != nullptr && std::string(name) == title)
        found = children[i];
      if (name != nullptr) XFree(name);
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  Display* display_ = nullptr;
  int event_base_ = 0;
  Damage damage_ = 0;
};

constexpr int kShapesPerFrame = 40;

void flip_loop(benchmark::State& state, const char* backend) {
  const int rate = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
  const bool x11 = std::string(backend) == "x11";
  if (x11 && !rastelle::bench::ensure_display()) {
    state.SkipWithError("no display and no Xvfb");
    return;
  }
  BENCH_OPEN_WINDOW(state, backend, width, height, true);
  rastelle::WindowHost& host = *rastelle::current_window().window_handle;
  DamageObserver observer;
  if (x11 && !observer.watch("bench")) {
    state.SkipWithError("no DAMAGE extension or the window was not found");
    return;
  }
  rastelle::flush_repaints(host, std::chrono::seconds(5));
  if (x11) observer.take(true);  // what the window showed before the loop

  using Clock = std::chrono::steady_clock;
  const auto period = rate > 0 ? std::chrono::nanoseconds(1000000000 / rate) : Clock::duration{};
  Places places;
  std::int64_t flips = 0, presented = 0;
  auto next = Clock::now();
  const auto start = next;
  for (auto _ : state) {
    const auto begin = Clock::now();
    cleardevice();  // the back page
    for (int i = 0; i < kShapesPerFrame; ++i) {
      setfillstyle(SOLID_FILL, 1 + i % 15);
      fillellipse(places.next(width), places.next(height), 20, 12);
    }
    swapbuffers();
    ++flips;
    const auto end = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    if (x11) presented += observer.take(false);
    if (rate > 0) {
      next += period;
      if (next < end) next = end;  // fell behind: no burst to catch up
      std::this_thread::sleep_until(next);
    }
  }
  rastelle::flush_repaints(host, std::chrono::seconds(5));
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.SetItemsProcessed(state.iterations() * kShapesPerFrame);  // shapes
  state.counters["flips_per_s"] = static_cast<double>(flips) / seconds;
  if (x11) {
    presented += observer.take(true);
    state.counters["presented"] = static_cast<double>(presented) / static_cast<double>(flips);
    state.counters["presented_fps"] = static_cast<double>(presented) / seconds;
  }
}

void BM_FlipLoop_ours(benchmark::State& state) {
  flip_loop(state, "x11");
}
void BM_FlipLoop_headless(benchmark::State& state) {
  flip_loop(state, "headless");
}
// Paced loops run a fixed number of flips (five seconds' worth at 60 a second).
void paced_flips(benchmark::internal::Benchmark* b) {
  b->UseManualTime()->Iterations(300);
  for (const int rate : {60, 144, 500})
    b->Args({rate, 640, 480});
}
BENCHMARK(BM_FlipLoop_ours)->Apply(paced_flips);
BENCHMARK(BM_FlipLoop_headless)->Apply(paced_flips);

// The same loop as fast as it goes: under X11 each flip waits for the display to take the one
// before, so presented_fps is the rate at which the display takes whole pages (compare
// Present_xshm).
void BM_FlipsUnpaced_ours(benchmark::State& state) {
  flip_loop(state, "x11");
}
void BM_FlipsUnpaced_headless(benchmark::State& state) {
  flip_loop(state, "headless");
}
BENCHMARK(BM_FlipsUnpaced_ours)->Args({0, 640, 480})->Args({0, 1920, 1080})->UseManualTime();
BENCHMARK(BM_FlipsUnpaced_headless)->Args({0, 640, 480})->Args({0, 1920, 1080})->UseManualTime();

}  // namespace
