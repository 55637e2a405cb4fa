// The window runtime against bare references, in one run:
//  - Present: full-window repaints per second through our x11 backend (refresh, then wait for
//    the repaint to reach the server) against a bare XShmPutImage + XSync loop of the same size.
//  - DamageReport: one small damage report from the caller's thread (the refresh rule: lock,
//    convert, merge, wake when needed) against one uncontended lock/unlock of the drawing lock.
// Without DISPLAY a private Xvfb is started for the Present cases.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <graphics.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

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

// A private Xvfb for the run when there is no display; stopped at exit.
pid_t xvfb_pid = -1;
void stop_xvfb() {
  if (xvfb_pid > 0) {
    kill(xvfb_pid, SIGTERM);
    waitpid(xvfb_pid, nullptr, 0);
  }
}

bool ensure_display() {
  static const bool ok = [] {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return true;
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    xvfb_pid = fork();
    if (xvfb_pid == 0) {
      // The server dies with this process, however it ends.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      close(fds[0]);
      const int null_fd = open("/dev/null", O_WRONLY);
      if (null_fd >= 0) dup2(null_fd, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    const int spawned = xvfb_pid > 0 ? 0 : -1;
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (spawned == 0 && poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    if (number.empty()) return false;
    std::atexit(stop_xvfb);
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
  }();
  return ok;
}

void BM_Present_ours(benchmark::State& state) {
  if (!ensure_display()) {
    state.SkipWithError("no display and no Xvfb");
    return;
  }
  BENCH_OPEN_WINDOW(state, "x11", kWidth, kHeight);
  rastelle::WindowHost& host = *rastelle::current_window().window_handle;
  for (auto _ : state) {
    refreshallbgi();
    rastelle::flush_repaints(host, std::chrono::seconds(5));
  }
  state.SetItemsProcessed(state.iterations());  // full-window repaints
}
BENCHMARK(BM_Present_ours)->UseRealTime();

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
  const int screen = DefaultScreen(d);
  const Window win = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
  XMapWindow(d, win);
  const GC gc = XCreateGC(d, win, 0, nullptr);
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap,
                                  nullptr, &shm, kWidth, kHeight);
  shm.shmid = shmget(IPC_PRIVATE, image->bytes_per_line * image->height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(d, &shm);
  XSync(d, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  for (auto _ : state) {
    XShmPutImage(d, win, gc, image, 0, 0, 0, 0, kWidth, kHeight, False);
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
BENCHMARK(BM_Present_xshm)->UseRealTime();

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
