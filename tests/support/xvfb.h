// A private X server for the tests that need one: Xvfb on a display number it picks itself
// (-displayfd), so that parallel tests never collide. Tests skip when Xvfb is not installed.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace rastelle::testing {

// Runs a program with an argument vector and waits for it; its exit status, or -1.
inline int run_program(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool program_exists(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const std::size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? end : end - start);
    if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// Starts Xvfb writing its display number to write_fd. The server is killed when this process
// ends, however it ends (an aborting sanitizer included), so no server outlives a test.
// `extra` adds server options (such as "-extension", "RENDER" to leave an extension out).
inline pid_t spawn_xvfb(int read_fd, int write_fd, const std::vector<std::string>& extra = {}) {
  std::string path;
  const char* env_path = std::getenv("PATH");
  std::string dirs = env_path != nullptr ? env_path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    const std::size_t end = dirs.find(':', start);
    const std::string candidate =
        dirs.substr(start, end == std::string::npos ? end : end - start) + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) {
      path = candidate;
      break;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (path.empty()) return -1;
  const std::string fd = std::to_string(write_fd);
  std::vector<const char*> argv = {"Xvfb",        "-displayfd", fd.c_str(), "-screen", "0",
                                   "1024x768x24", "-nolisten",  "tcp",      "-noreset"};
  for (const std::string& option : extra)
    argv.push_back(option.c_str());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // In the child only async-signal-safe calls until exec.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  close(read_fd);
  const int null_fd = open("/dev/null", O_WRONLY);
  if (null_fd >= 0) {
    dup2(null_fd, 1);
    dup2(null_fd, 2);
  }
  execv(path.c_str(), const_cast<char**>(argv.data()));
  _exit(127);
}

class PrivateXvfb {
 public:
  explicit PrivateXvfb(const std::vector<std::string>& extra = {}) {
    if (!program_exists("Xvfb")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    pid_ = spawn_xvfb(fds[0], fds[1], extra);
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline && poll(&p, 1, 100) >= 0) {
      char c;
      if ((p.revents & POLLIN) == 0) continue;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return;
    display_ = ":" + number;
  }
  ~PrivateXvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
  }
  PrivateXvfb(const PrivateXvfb&) = delete;
  PrivateXvfb& operator=(const PrivateXvfb&) = delete;

  bool available() const { return !display_.empty(); }
  // Sends the server a signal: SIGKILL to lose it, SIGSTOP / SIGCONT to stall it and let it go.
  void signal(int sig) const {
    if (pid_ > 0) kill(pid_, sig);
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace rastelle::testing
