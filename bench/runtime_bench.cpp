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
#include "platform/display/x11_threads.h"
#include "runtime/drawing_frame.h"
#include "runtime/window_host.h"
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
  if (!ensure_display() || !rastelle::display::x11_init_threads()) {
    state.SkipWithError("no display");
    return;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr || !XShmQueryExtension(d)) {
    state.SkipWithError("no MIT-SHM");
    return;
  }
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int screen = DefaultScreen(d);
  const Window win = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, width, height, 0, 0, 0);
  XMapWindow(d, win);
  const GC gc = XCreateGC(d, win, 0, nullptr);
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap,
                                  nullptr, &shm, width, height);
  shm.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(d, &shm);
  XSync(d, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  for (auto _ : state) {
    XShmPutImage(d, win, gc, image, 0, 0, 0, 0, width, height, False);
    XSync(d, False);
  }
  state.SetItemsProcessed(state.iterations());  // full-window repaints
  XShmDetach(d, &shm);
  XSync(d, False);
  shmdt(shm.shmaddr);
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(d, gc);
  XDestroyWindow(d, win);
  XCloseDisplay(d);
}
BENCHMARK(BM_Present_xshm)->Args({640, 480})->Args({1920, 1080})->UseRealTime();

void BM_DamageReport_ours(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state, "headless", kWidth, kHeight);
  int i = 0;
  for (auto _ : state) {
    rastelle::raster::Rect r{i % kWidth, (i / kWidth) % kHeight, i % kWidth + 1,
                             (i / kWidth) % kHeight + 1};
    rastelle::RefreshWindow(&r);
    ++i;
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
