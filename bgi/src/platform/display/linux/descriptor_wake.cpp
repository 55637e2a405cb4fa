// The descriptor wake: an eventfd that wake() writes, polled by the window thread together with
// its display's connection, so that an idle window sleeps in one poll and costs no CPU.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>

#include "platform/display/thread_wake.h"

namespace rastelle::display {
namespace {

constexpr int kMaxDescriptors = 4;

class DescriptorWake final : public ThreadWake {
 public:
  explicit DescriptorWake(int fd) : fd_(fd) {}
  ~DescriptorWake() override { close(fd_); }
  DescriptorWake(const DescriptorWake&) = delete;
  DescriptorWake& operator=(const DescriptorWake&) = delete;

  void wake() override {
    const std::uint64_t one = 1;
    // A full counter (EAGAIN) already means "wake up"; EINTR is retried.
    while (write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }

  void wait(std::span<WaitDescriptor> descriptors, int timeout_ms) override {
    pollfd fds[1 + kMaxDescriptors] = {{fd_, POLLIN, 0}};
    const std::size_t n = std::min<std::size_t>(descriptors.size(), kMaxDescriptors);
    for (std::size_t i = 0; i < n; ++i)
      fds[1 + i] = pollfd{descriptors[i].fd, POLLIN, 0};
    if (poll(fds, static_cast<nfds_t>(1 + n), timeout_ms) < 0 && errno != EINTR) {
      // poll itself failed (out of kernel memory): do not spin, try again shortly.
      usleep(1000);
    }
    if ((fds[0].revents & POLLIN) != 0) drain();
    for (std::size_t i = 0; i < n; ++i)
      descriptors[i].ready = (fds[1 + i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

 private:
  void drain() {
    std::uint64_t count;
    while (read(fd_, &count, sizeof count) < 0 && errno == EINTR) {
    }
  }

  int fd_;
};

}  // namespace

std::unique_ptr<ThreadWake> make_descriptor_wake() {
  const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return nullptr;
  auto* wake = new (std::nothrow) DescriptorWake(fd);
  if (wake == nullptr) {
    close(fd);
    errno = ENOMEM;
  }
  return std::unique_ptr<ThreadWake>(wake);
}

}  // namespace rastelle::display
