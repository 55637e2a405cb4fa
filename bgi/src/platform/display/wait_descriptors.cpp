// A look at descriptors without waiting, for the wakes that cannot block on them.
#include <poll.h>

#include "platform/display/thread_wake.h"

namespace rastelle::display {

bool mark_ready_descriptors(std::span<WaitDescriptor> descriptors) {
  bool any = false;
  for (WaitDescriptor& d : descriptors) {
    if (d.fd < 0) continue;
    pollfd fd{d.fd, POLLIN, 0};
    d.ready = poll(&fd, 1, 0) > 0 && (fd.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
    any = any || d.ready;
  }
  return any;
}

}  // namespace rastelle::display
