#include "runtime/terminal_input.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/program_activity.h"
#include "runtime/program_end.h"
#include "runtime/terminal_keys.h"

namespace rastelle {
namespace {

// The terminal's settings before raw mode, for the signal handlers too (which may read them
// only while `raw_mode` is set, and never take a lock). raw_mode is lock-free, so that signal
// handlers and any thread may give the terminal back without the terminal's lock.
termios saved_settings{};
std::atomic<int> raw_mode{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The signals whose default action ends or stops the program: their handlers give the terminal
// its settings back first. Only signals the program leaves at their default get one.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                  SIGSEGV, SIGBUS,  SIGFPE, SIGILL,  SIGPIPE};

void restore_now() {
  if (raw_mode.exchange(0) != 0) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_settings);
}

termios raw_settings() {
  termios raw = saved_settings;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));        // ISIG stays: Ctrl+C ends
  raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));  // Enter is 13
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Lets `sig` through inside its own handler, where it is blocked.
void unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void on_ending_signal(int sig) {
  restore_now();
  signal(sig, SIG_DFL);
  unblock(sig);
  raise(sig);  // ends the program as the signal would have
}

// Stopped (Ctrl+Z): the shell gets its terminal as it was; raw again when the program goes on.
void on_stop(int) {
  const int saved_errno = errno;
  const bool was_raw = raw_mode.load() != 0;
  restore_now();
  signal(SIGTSTP, SIG_DFL);
  unblock(SIGTSTP);
  raise(SIGTSTP);
  // Going on here after SIGCONT.
  signal(SIGTSTP, on_stop);
  if (was_raw) {
    const termios raw = raw_settings();
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    raw_mode.store(1);
  }
  errno = saved_errno;
}

void install_handler(int sig, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(sig, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

struct Terminal {
  std::mutex mutex;
  bool checked = false;
  bool is_terminal = false;
  bool handlers_installed = false;
  bool at_end = false;
  TerminalKeyDecoder decoder;
  std::deque<signed char> keys;  // decoded, not taken yet
};

Terminal& terminal() {
  static Terminal* const t = new Terminal;  // used by the exit handlers: never destroyed
  return *t;
}

// Puts the terminal into raw mode (once the settings are known); the caller holds the lock.
void enter_raw_mode(Terminal& t) {
  if (raw_mode.load() != 0) return;
  if (tcgetattr(STDIN_FILENO, &saved_settings) != 0) {
    t.is_terminal = false;
    return;
  }
  if (!t.handlers_installed) {
    t.handlers_installed = true;
    std::atexit(restore_now);
    for (const int sig : kEndingSignals)
      install_handler(sig, on_ending_signal);
    install_handler(SIGTSTP, on_stop);
  }
  const termios raw = raw_settings();
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) raw_mode.store(1);  // keys typed ahead are kept
}

// Reads what the terminal has, waiting up to timeout_ms (-1: without limit); false at the end
// of input or on an error. The caller holds the lock.
bool read_some(Terminal& t, int timeout_ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  const int ready = poll(&p, 1, timeout_ms);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) return true;
  unsigned char buffer[64];
  const ssize_t n = read(STDIN_FILENO, buffer, t.is_terminal ? sizeof buffer : 1);
  if (n < 0) return errno == EINTR || errno == EAGAIN;
  if (n == 0) return false;
  std::vector<signed char> decoded;
  for (ssize_t i = 0; i < n; ++i) {
    if (t.is_terminal) {
      t.decoder.feed(buffer[i], decoded);
    } else {
      decoded.push_back(static_cast<signed char>(buffer[i]));
    }
  }
  t.keys.insert(t.keys.end(), decoded.begin(), decoded.end());
  return true;
}

void prepare(Terminal& t) {
  if (!t.checked) {
    t.checked = true;
    t.is_terminal = isatty(STDIN_FILENO) != 0;
  }
  if (t.is_terminal) enter_raw_mode(t);
}

}  // namespace

int terminal_getch() {
  end_program_if_requested();
  // What the program wrote before it waits (a prompt without a newline) is shown first.
  std::fflush(stdout);
  Terminal& t = terminal();
  std::lock_guard lock(t.mutex);
  prepare(t);
  std::optional<ProgramWait> waiting;
  while (t.keys.empty()) {
    if (t.at_end) return EOF;
    if (!waiting) waiting.emplace();
    // A sequence begun waits a moment for its rest; then it is what it is.
    const bool partial = t.is_terminal && t.decoder.waiting();
    const std::size_t before = t.keys.size();
    if (!read_some(t, partial ? kEscapeWaitMs : -1)) {
      t.at_end = true;
      std::vector<signed char> rest;
      t.decoder.time_out(rest);
      t.keys.insert(t.keys.end(), rest.begin(), rest.end());
    } else if (partial && t.keys.size() == before && t.decoder.waiting()) {
      std::vector<signed char> rest;
      t.decoder.time_out(rest);
      t.keys.insert(t.keys.end(), rest.begin(), rest.end());
    }
  }
  const signed char key = t.keys.front();
  t.keys.pop_front();
  return key;
}

int terminal_kbhit() {
  end_program_if_requested();
  Terminal& t = terminal();
  std::lock_guard lock(t.mutex);
  prepare(t);
  if (!t.keys.empty() || t.at_end) return 1;
  if (!read_some(t, 0)) {
    t.at_end = true;
    return 1;
  }
  // A lone Escape is a key too, even while it may still begin a sequence.
  return !t.keys.empty() || (t.is_terminal && t.decoder.waiting()) ? 1 : 0;
}

void restore_terminal() {
  // Without the terminal's lock, which a getch waiting for a key on another thread holds.
  restore_now();
}

}  // namespace rastelle
