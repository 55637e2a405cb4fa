#include "platform/display/x11/x11_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rastelle::display::x11 {
namespace {

using Clock = std::chrono::steady_clock;

// Closes the socket on every way out.
struct Socket {
  int fd = -1;
  ~Socket() {
    if (fd >= 0) close(fd);
  }
};

int milliseconds_left(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on the socket until the deadline; false when the time ran out.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int ready = poll(&p, 1, milliseconds_left(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // let the read or write that follows report it
  }
}

// A non-blocking connect, finished within the deadline. False when nothing listens there.
bool connect_within(Socket& s, const sockaddr* address, socklen_t length,
                    Clock::time_point deadline, bool& timed_out) {
  const int flags = fcntl(s.fd, F_GETFL);
  if (flags < 0 || fcntl(s.fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
  if (connect(s.fd, address, length) == 0) return true;
  if (errno != EINPROGRESS && errno != EINTR) return false;
  if (!wait_for(s.fd, POLLOUT, deadline)) {
    timed_out = true;
    return false;
  }
  int error = 0;
  socklen_t size = sizeof error;
  return getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool connect_local(Socket& s, int number, Clock::time_point deadline, bool& timed_out) {
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
  // The abstract name first (what servers on Linux listen on), then the file.
  for (bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, path.c_str(), path.size());
    // The abstract name has a zero byte in front and none behind; the file name has one behind.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
    s.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s.fd < 0) return false;
    if (connect_within(s, reinterpret_cast<const sockaddr*>(&address), length, deadline, timed_out))
      return true;
    close(s.fd);
    s.fd = -1;
    if (timed_out) return false;
  }
  return false;
}

bool connect_tcp(Socket& s, const std::string& host, int number, Clock::time_point deadline,
                 bool& timed_out) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(6000 + number).c_str(), &hints, &found) != 0)
    return false;
  bool connected = false;
  for (addrinfo* a = found; a != nullptr && !connected && !timed_out; a = a->ai_next) {
    s.fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (s.fd < 0) continue;
    connected = connect_within(s, a->ai_addr, a->ai_addrlen, deadline, timed_out);
    if (!connected) {
      close(s.fd);
      s.fd = -1;
    }
  }
  freeaddrinfo(found);
  return connected;
}

}  // namespace

ProbeResult probe_display(const std::string& name, std::chrono::milliseconds limit) {
  ProbeResult result;
  // [host]:number[.screen], host "unix" or empty for this machine; other forms are left to Xlib.
  const std::size_t colon = name.rfind(':');
  if (colon == std::string::npos || name.find('/') != std::string::npos) return result;
  const std::string host = name.substr(0, colon);
  int number = -1;
  const char* first = name.data() + colon + 1;
  const char* last = name.data() + name.size();
  const auto [end, error] = std::from_chars(first, last, number);
  if (error != std::errc{} || end == first || number < 0 || number > 59535 ||
      (end != last && *end != '.') || (!host.empty() && host.back() == ':'))
    return result;

  const Clock::time_point deadline = Clock::now() + limit;
  Socket s;
  bool timed_out = false;
  const bool connected = host.empty() || host == "unix"
                             ? connect_local(s, number, deadline, timed_out)
                             : connect_tcp(s, host, number, deadline, timed_out);
  if (!connected) {
    if (timed_out) result.answer = ProbeAnswer::kSilent;
    return result;
  }

  // The connection set-up's fixed part: little-endian, protocol 11.0, no credentials.
  const std::array<std::uint8_t, 12> setup = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::size_t sent = 0;
  while (sent < setup.size()) {
    if (!wait_for(s.fd, POLLOUT, deadline)) {
      result.answer = ProbeAnswer::kSilent;
      return result;
    }
    const ssize_t n = send(s.fd, setup.data() + sent, setup.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return result;
    sent += static_cast<std::size_t>(n);
  }

  // The reply: status (0 refused, 1 accepted, 2 authenticate), then for a refusal the reason's
  // length at byte 1 and the reason from byte 8.
  std::array<char, 8 + 255> reply{};
  std::size_t got = 0;
  std::size_t wanted = 8;
  while (got < wanted) {
    if (!wait_for(s.fd, POLLIN, deadline)) {
      result.answer = got == 0 ? ProbeAnswer::kSilent : ProbeAnswer::kAnswers;
      return result;
    }
    const ssize_t n = recv(s.fd, reply.data() + got, wanted - got, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (got >= 8 && wanted == 8 && reply[0] == 0) wanted = 8 + static_cast<unsigned char>(reply[1]);
  }
  if (got == 0) return result;  // closed without a word: Xlib will say
  result.answer = ProbeAnswer::kAnswers;
  if (reply[0] == 0 && got > 8) {
    result.refusal.assign(reply.data() + 8, got - 8);
    while (!result.refusal.empty() &&
           (result.refusal.back() == '\n' || result.refusal.back() == '\0'))
      result.refusal.pop_back();
  }
  return result;
}

}  // namespace rastelle::display::x11
