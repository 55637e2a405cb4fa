// A bound on how long a window thread waits for its X server once the window is open. A server
// that stops answering (stopped, or a peer on the network gone silent) would otherwise hold the
// thread inside Xlib for ever, and with it every closegraph and getch of its window. The watch
// sees a wait that has lasted the limit for an open window, marks the window's display silent and
// shuts its connection down: Xlib then reports the connection lost, and the program ends as for a
// lost display, saying that the display does not answer. The bound is longer than
// initwindow's first wait for a server: a window that works must outlast a long server grab
// by another client (a screen locker, a debugger), which holds our requests meanwhile.
#pragma once

#include <chrono>

namespace rastelle::display::x11 {

struct X11Window;

// How long the server may take to answer: a new connection while initwindow opens a window, and
// any wait of a window that is open. The tests of a stalled server shorten both.
struct ServerAnswerLimits {
  std::chrono::milliseconds opening{10000};
  std::chrono::milliseconds open{15000};
};
ServerAnswerLimits server_answer_limits();
void set_server_answer_limits(const ServerAnswerLimits& limits);

// Puts a window's connection under the watch (once it is open) and takes it off (once it is
// closed).
void watch_server(X11Window& w);
void unwatch_server(X11Window& w);

// Marks the window thread as waiting for the server for its lifetime; nested waits count as
// the outermost.
class ServerWait {
 public:
  explicit ServerWait(X11Window& w);
  ~ServerWait();
  ServerWait(const ServerWait&) = delete;
  ServerWait& operator=(const ServerWait&) = delete;

 private:
  X11Window& w_;
  bool outermost_;
};

}  // namespace rastelle::display::x11
