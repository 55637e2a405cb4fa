// clrscr writes its escape codes to a terminal only.
#include <conio.h>
#include <dos.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Runs clrscr with stdout on `fd` and returns what arrived on `read_fd`.
std::string clrscr_output(int fd, int read_fd) {
  // Text already buffered has to reach the real stdout now, or it would be flushed into `fd` and
  // counted as output of clrscr.
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  dup2(fd, STDOUT_FILENO);
  clrscr();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  std::string out;
  char buffer[64];
  fcntl(read_fd, F_SETFL, O_NONBLOCK);
  pollfd ready{read_fd, POLLIN, 0};
  // Each wait lasts at most 100 ms, so silence ends the loop with an empty string. The pipe's
  // write end stays open, so end of file could not end it.
  while (poll(&ready, 1, 100) > 0) {
    const ssize_t n = read(read_fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

TEST(Clrscr, ClearsATerminalAndLeavesRedirectedOutputClean) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  EXPECT_EQ(clrscr_output(pipe_fds[1], pipe_fds[0]), "");
  close(pipe_fds[0]);
  close(pipe_fds[1]);

  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  // The terminal side can be opened only after grantpt and unlockpt; what is written there is then
  // read from `master`.
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  EXPECT_EQ(clrscr_output(terminal, master), "\x1b[H\x1b[2J");
  close(terminal);
  close(master);
}

}  // namespace
