// Waking a window thread on Linux: an eventfd that the thread polls beside the display's
// connection.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "runtime/window_wake.h"

namespace rastelle {

WindowWake::WindowWake() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

WindowWake::~WindowWake() {
  if (fd_ >= 0) close(fd_);
}

bool WindowWake::usable() const {
  return fd_ >= 0;
}

void WindowWake::wake() {
  const std::uint64_t one = 1;
  // A full counter (EAGAIN) already means "wake up"; EINTR is retried.
  while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

void WindowWake::clear() {
  std::uint64_t count;
  while (read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
  }
}

bool WindowWake::sleep(int display_fd, int timeout_ms) {
  pollfd fds[2] = {{fd_, POLLIN, 0}, {display_fd, POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) < 0 && errno != EINTR) {
    // poll itself failed (out of kernel memory): do not spin, try again shortly.
    usleep(1000);
  }
  if ((fds[0].revents & POLLIN) != 0) clear();
  return (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace rastelle
