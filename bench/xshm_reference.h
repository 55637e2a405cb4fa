// The presenting benchmarks' reference: a frame of the window's size put with XShmPutImage and
// waited for, as fast as the server takes it, on the benchmarks' display (bench_display.h).
#pragma once

#include <benchmark/benchmark.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "bench_display.h"
#include "platform/display/x11/x11_threads.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
// clang-format on

namespace rastelle::bench {

// Sets up one window and one shared-memory image before the timed loop, so an iteration pays only
// for the put and the round trip.
inline void run_bare_xshm_puts(benchmark::State& state, int width, int height) {
  if (!ensure_display() || !display::x11_init_threads()) {
    state.SkipWithError("no display");
    return;
  }
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr || !XShmQueryExtension(d)) {
    // A null display also lands here, and XCloseDisplay must not be given one.
    if (d != nullptr) XCloseDisplay(d);
    state.SkipWithError("no MIT-SHM");
    return;
  }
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
  // The size comes from bytes_per_line because rows may be padded; at 4 bytes a pixel, 640 x 480
  // takes 2560 * 480 = 1228800 bytes.
  shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * image->height,
                     IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(d, &shm);
  // The server must have attached before the segment is marked for removal below; after that, it
  // lives only until the last detach.
  XSync(d, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);
  for (auto _ : state) {
    XShmPutImage(d, win, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
                 static_cast<unsigned>(height), False);
    // Without this wait the loop would time the queueing of requests, not their handling by the
    // server.
    XSync(d, False);
  }
  state.SetItemsProcessed(state.iterations());  // full-window repaints
  XShmDetach(d, &shm);
  XSync(d, False);
  shmdt(shm.shmaddr);
  // These pixels came from shmat, not the heap, so XDestroyImage must not free them.
  image->data = nullptr;
  XDestroyImage(image);
  XFreeGC(d, gc);
  XDestroyWindow(d, win);
  XCloseDisplay(d);
}

}  // namespace rastelle::bench
