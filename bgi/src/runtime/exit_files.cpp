#include "runtime/exit_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/display/cooperative.h"
#include "runtime/recording/window_recording.h"
#include "runtime/snapshot.h"
#include "runtime/temporary_files.h"

namespace rastelle {
namespace {

std::atomic<bool> exit_files_written{false};

// A signal handler may do almost nothing: it hands the signal to a thread of ours through a
// pipe, and that thread writes the files and then ends the program by the same signal. A second
// signal while the files are being written ends the program at once, leaving no temporary file.
int signal_pipe[2] = {-1, -1};
std::atomic<int> signals_caught{0};

void on_signal(int number) {
  if (signals_caught.fetch_add(1) > 0) {
    // The files being written are given up: their temporary files go first.
    remove_temporary_files_now();
    signal(number, SIG_DFL);
    raise(number);
    return;
  }
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  while (write(signal_pipe[1], &byte, 1) < 0 && errno == EINTR) {
  }
  errno = saved;
}

void watch_signals() {
  sigset_t ours;
  sigemptyset(&ours);
  sigaddset(&ours, SIGTERM);
  sigaddset(&ours, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &ours, nullptr);
  unsigned char byte = 0;
  ssize_t got;
  while ((got = read(signal_pipe[0], &byte, 1)) < 0 && errno == EINTR) {
  }
  // No signal came through (a platform whose pipes do not block, the browser's): the thread
  // has nothing to do, and the program goes on.
  if (got != 1) return;
  write_exit_files();
  std::fflush(nullptr);
  // Other threads may be writing files of their own: their temporary files go too.
  remove_temporary_files_now();
  signal(byte, SIG_DFL);
  raise(byte);
  _exit(128 + byte);  // in case the signal is blocked after all
}

// Left at the default, or only given the removal of temporary files, which ends the program as
// the default does.
bool handled_by_default(int number) {
  struct sigaction current {};
  return sigaction(number, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         (current.sa_handler == SIG_DFL || current.sa_handler == remove_temporary_files_and_end);
}

void install_signal_writers() {
  if (pipe2(signal_pipe, O_CLOEXEC) != 0) return;
  try {
    std::thread(watch_signals).detach();
  } catch (const std::system_error&) {
    close(signal_pipe[0]);
    close(signal_pipe[1]);
    return;
  }
  for (const int number : {SIGTERM, SIGINT}) {
    if (!handled_by_default(number)) continue;  // the program's own handling stays
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
  }
}

bool files_wanted() {
  const char* snapshot = std::getenv("RASTELLE_SNAPSHOT");
  return (snapshot != nullptr && *snapshot != '\0') || recording_wanted();
}

}  // namespace

void write_exit_files() {
  // Without threads the program is not suspended any more from here on (cooperative.h).
  display::end_cooperative_suspending();
  if (exit_files_written.exchange(true)) return;
  write_snapshots_of_open_windows();
  finish_recordings_of_open_windows();
}

void register_exit_files() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(write_exit_files);
    if (files_wanted()) install_signal_writers();
  });
}

}  // namespace rastelle
