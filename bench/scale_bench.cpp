// RASTELLE_SCALE's cost, in one run: full-window repaints per second of a 640 x 480 window
// through our x11 backend at scale 1 and 2 (refresh, then wait until the repaint has reached the
// server), against a bare XShmPutImage + XSync of a frame of the same screen size that is
// already scaled. The scaling happens on the window thread, after the drawing lock is let go:
// the drawing calls pay nothing for it. Runs on the benchmarks' display (bench_display.h),
// whose screen holds the largest window.
#include <benchmark/benchmark.h>
#include <graphics.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench_display.h"
#include "bench_window.h"
#include "runtime/drawing_frame.h"
#include "runtime/window_host.h"
#include "xshm_reference.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Our window at scale state.range(0).
void BM_ScaledRepaint_ours(benchmark::State& state) {
  if (!rastelle::bench::ensure_display()) {
    state.SkipWithError("no display");
    return;
  }
  // The scale is the window's own: it is put back as soon as the window is open, so that cases
  // run after this one, in any order, find the process's settings as they were.
  setenv("RASTELLE_SCALE", std::to_string(state.range(0)).c_str(), 1);
  BenchWindow window("x11", kWidth, kHeight);
  unsetenv("RASTELLE_SCALE");
  if (!window.ok()) {
    state.SkipWithError("initwindow failed");
    return;
  }
  rastelle::WindowHost& host = *rastelle::current_window().window_handle;
  setfillstyle(SOLID_FILL, LIGHTBLUE);
  fillellipse(320, 240, 200, 150);  // something to show
  for (auto _ : state) {
    refreshallbgi();
    rastelle::flush_repaints(host, std::chrono::seconds(5));
  }
  state.SetItemsProcessed(state.iterations());  // full-window repaints
}
BENCHMARK(BM_ScaledRepaint_ours)->Arg(1)->Arg(2)->UseRealTime();

// The reference: a frame already of the window's screen size, put with XShmPutImage.
void BM_ScaledRepaint_xshm(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  rastelle::bench::run_bare_xshm_puts(state, kWidth * scale, kHeight * scale);
}
BENCHMARK(BM_ScaledRepaint_xshm)->Arg(1)->Arg(2)->UseRealTime();

}  // namespace
