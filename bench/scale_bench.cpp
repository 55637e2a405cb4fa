// RASTELLE_SCALE's cost, in one run: full-window repaints per second of a 640 x 480 window
// through our x11 backend at scale 1 and 2 (refresh, then wait until the repaint has reached the
// server), against a bare XShmPutImage + XSync of a frame of the same screen size that is
// already scaled. The scaling happens on the window thread, after the drawing lock is let go:
// the drawing calls pay nothing for it. Runs on a private Xvfb whose screen holds the largest
// window.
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

pid_t server_pid = -1;
void stop_server() {
  if (server_pid > 0) {
    kill(server_pid, SIGTERM);
    waitpid(server_pid, nullptr, 0);
  }
}

// The display name of a private Xvfb of 2048 x 1536 (a 640 x 480 window at scale 2 and more
// fits), started once; empty when none can be started.
const std::string& large_display() {
  static const std::string name = []() -> std::string {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const std::string fd = std::to_string(fds[1]);
    server_pid = fork();
    if (server_pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // the server dies with this process
      close(fds[0]);
      const int null_fd = open("/dev/null", O_WRONLY);
      if (null_fd >= 0) dup2(null_fd, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2048x1536x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (server_pid > 0 && poll(&p, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
      number += c;
    close(fds[0]);
    if (number.empty()) return {};
    std::atexit(stop_server);
    return ":" + number;
  }();
  return name;
}

// Our window at scale state.range(0) on the large display (DISPLAY put back afterwards).
void BM_ScaledRepaint_ours(benchmark::State& state) {
  const std::string& display = large_display();
  if (display.empty()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  // The display and the scale are the window's own: the process's settings are put back as
  // soon as it is open, so that cases run after this one, in any order, find them as they were.
  const char* old = std::getenv("DISPLAY");
  const std::string saved = old != nullptr ? old : "";
  setenv("DISPLAY", display.c_str(), 1);
  setenv("RASTELLE_SCALE", std::to_string(state.range(0)).c_str(), 1);
  BenchWindow window("x11", kWidth, kHeight);
  unsetenv("RASTELLE_SCALE");
  if (old != nullptr)
    setenv("DISPLAY", saved.c_str(), 1);
  else
    unsetenv("DISPLAY");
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
  const std::string& display = large_display();
  if (display.empty() || !rastelle::display::x11_init_threads()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  Display* d = XOpenDisplay(display.c_str());
  if (d == nullptr || !XShmQueryExtension(d)) {
    if (d != nullptr) XCloseDisplay(d);
    state.SkipWithError("no MIT-SHM");
    return;
  }
  const int width = kWidth * static_cast<int>(state.range(0));
  const int height = kHeight * static_cast<int>(state.range(0));
  const int screen = DefaultScreen(d);
  const Window win =
      XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, 0, 0);
  XMapWindow(d, win);
  const GC gc = XCreateGC(d, win, 0, nullptr);
  XShmSegmentInfo shm{};
  XImage* image =
      XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap, nullptr, &shm,
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
  shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height,
                     IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(d, &shm);
  XSync(d, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  for (auto _ : state) {
    XShmPutImage(d, win, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height), False);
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
BENCHMARK(BM_ScaledRepaint_xshm)->Arg(1)->Arg(2)->UseRealTime();

}  // namespace
