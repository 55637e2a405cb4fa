/*
 * Runs a helper program to its end and returns what it printed and how it exited. Its input and
 * error output go to /dev/null, and its standard output comes back through a pipe that is drained
 * before the process is waited for. The remaining functions read the environment to tell which
 * backend, display and desktop session are present.
 */
#include "platform/desktop/dialog_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace rastelle::desktop {
namespace {

constexpr std::size_t kMaxOutput = 64 * 1024;

bool non_empty_env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Ties the spawn actions to a scope, so early returns release them; they are destroyed only if
// initialising them succeeded.
class SpawnActions {
 public:
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_;
};

}  // namespace

std::optional<ProgramOutcome> run_dialog_program(const std::vector<std::string>& args) {
  if (args.empty()) return std::nullopt;
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which must stay unchanged until the spawn.
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipe_ends[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copy made on descriptor 1
  // does not inherit the flag.
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return std::nullopt;
  SpawnActions actions;
  if (!actions.ok() ||
      posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0) != 0 ||
      posix_spawn_file_actions_adddup2(actions.get(), pipe_ends[1], 1) != 0 ||
      posix_spawn_file_actions_addopen(actions.get(), 2, "/dev/null", O_WRONLY, 0) != 0) {
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    return std::nullopt;
  }
  pid_t pid;
  const int spawned = posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    return std::nullopt;
  }
  ProgramOutcome outcome;
  char buffer[4096];
  // End of file arrives only when no write end is open, which is why the parent closed its own
  // above.
  for (;;) {
    const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Once the cap is reached, room is 0 and further bytes are read but dropped; to stop reading
    // could leave the child blocked on a full pipe.
    const std::size_t room = kMaxOutput - outcome.output.size();
    outcome.output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFEXITED(status)) {
    outcome.exit_status = WEXITSTATUS(status);
    // Status 127 is the usual sign that the program could not be executed, so it counts as not
    // having run.
    if (outcome.exit_status == 127) return std::nullopt;
  }
  return outcome;
}

bool x11_backend_chosen() {
  const char* backend = std::getenv("RASTELLE_BACKEND");
  return backend == nullptr || *backend == '\0' || std::string(backend) == "x11";
}

bool display_named() {
  return x11_backend_chosen() && non_empty_env("DISPLAY");
}

bool desktop_session() {
  return non_empty_env("XDG_CURRENT_DESKTOP") || non_empty_env("DESKTOP_SESSION");
}

}  // namespace rastelle::desktop
