// The window runtime against bare references, in one run:
//  - Present: full-window repaints per second through our x11 backend (refresh, then wait for
//    the repaint to reach the server) against a bare XShmPutImage + XSync loop of the same size.
//  - DamageReport: one small damage report from the caller's thread (the refresh rule: lock,
//    convert, merge, wake when needed) against one uncontended lock/unlock of the drawing lock.
// Without DISPLAY a private Xvfb is started for the Present cases.
#include <benchmark/benchmark.h>
#include <graphics.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>

#include "bench_display.h"
#include "bench_window.h"
#include "platform/display/x11/x11_threads.h"
#include "runtime/drawing_frame.h"
#include "runtime/window_host.h"
#include "xshm_reference.h"
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
// clang-format on

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

using rastelle::bench::ensure_display;

void BM_Present_ours(benchmark::State& state) {
  if (!ensure_display()) {
    state.SkipWithError("no display and no Xvfb");
    return;
  }
  BENCH_OPEN_WINDOW(state, "x11", static_cast<int>(state.range(0)),
                    static_cast<int>(state.range(1)));
  rastelle::WindowHost& host = *rastelle::current_window().window_handle;
  for (auto _ : state) {
    refreshallbgi();
    rastelle::flush_repaints(host, std::chrono::seconds(5));
  }
  state.SetItemsProcessed(state.iterations());  // full-window repaints
}
BENCHMARK(BM_Present_ours)->Args({640, 480})->Args({1920, 1080})->UseRealTime();

void BM_Present_xshm(benchmark::State& state) {
  rastelle::bench::run_bare_xshm_puts(state, static_cast<int>(state.range(0)),
                                      static_cast<int>(state.range(1)));
}
BENCHMARK(BM_Present_xshm)->Args({640, 480})->Args({1920, 1080})->UseRealTime();

void BM_DamageReport_ours(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state, "headless", kWidth, kHeight);
  // The pixel steps along the rows by counting, not dividing: a division costs more than the
  // report on this machine.
  int x = 0, y = 0;
  for (auto _ : state) {
    rastelle::raster::Rect r{x, y, x + 1, y + 1};
    rastelle::RefreshWindow(&r);
    if (++x == kWidth) {
      x = 0;
      if (++y == kHeight) y = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());  // damage reports
}
BENCHMARK(BM_DamageReport_ours);

void BM_DamageReport_lockpair(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state, "headless", kWidth, kHeight);
  rastelle::WindowData& window = rastelle::current_window();
  for (auto _ : state) {
    window.page_lock.lock();
    window.page_lock.unlock();
  }
  state.SetItemsProcessed(state.iterations());  // lock/unlock pairs
}
BENCHMARK(BM_DamageReport_lockpair);

}  // namespace
