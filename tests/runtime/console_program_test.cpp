// A text-mode program (conio.h alone, no window) on a terminal of its own (forkpty): getch and
// getche read the keys typed there, raw and (getch) without echo, the special keys as a window
// gives them; the terminal is the user's again at exit and on the signals that end or stop the
// program. With no terminal, standard input is read to its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace rastelle::testing {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kConsoleLimit{10000};

class ConsoleProgram {
 public:
  // With `as_job`, the program runs as a shell with job control runs it: in a process group of
  // its own, in the foreground of the terminal, below a parent that waits for it (so that
  // Control+Z stops it; a session leader would ignore that). job() is then its process.
  explicit ConsoleProgram(const std::vector<std::string>& args, bool as_job = false) {
    std::vector<char*> argv;
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ != 0) return;
    // In the child only async-signal-safe calls until exec.
    if (!as_job) {
      execv(CONSOLE_KEYS_PATH, argv.data());
      _exit(127);
    }
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(STDIN_FILENO, getpid());
      signal(SIGTTOU, SIG_DFL);
      execv(CONSOLE_KEYS_PATH, argv.data());
      _exit(127);
    }
    int status = 0;
    while (waitpid(job, &status, 0) < 0) {
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  // The program's process under the waiting parent (as_job), or 0 while it is not there yet.
  pid_t job() const {
    std::ifstream children("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) +
                           "/children");
    pid_t child = 0;
    children >> child;
    return child;
  }
  // The state letter of a process in /proc ('T' when stopped).
  static char state_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() ? text[end + 2] : '?';
  }
  ~ConsoleProgram() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  ConsoleProgram(const ConsoleProgram&) = delete;
  ConsoleProgram& operator=(const ConsoleProgram&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  pid_t pid() const { return pid_; }

  void type(const std::string& bytes) const {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reads what the program writes until `text` has come; false when it does not within the limit.
  bool read_until(const std::string& text) {
    const auto deadline = Clock::now() + kConsoleLimit;
    while (output_.find(text) == std::string::npos) {
      if (Clock::now() >= deadline) return false;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;  // the program is gone
      output_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  const std::string& output() const { return output_; }

  // The terminal's settings as the program left them (the two sides share them).
  termios settings() const {
    termios t{};
    tcgetattr(master_, &t);
    return t;
  }
  bool raw() const { return (settings().c_lflag & (ICANON | ECHO)) == 0; }
  bool cooked() const {
    const termios t = settings();
    return (t.c_lflag & ICANON) != 0 && (t.c_lflag & ECHO) != 0 && (t.c_iflag & ICRNL) != 0;
  }
  // The program's wait status once it has ended or stopped; -1 when it does not within the limit.
  int wait_status(int options = 0) {
    const auto deadline = Clock::now() + kConsoleLimit;
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG | options) == pid_) {
        ended_ = WIFEXITED(status) || WIFSIGNALED(status);
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string output_;
};

bool wait_for(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + kConsoleLimit;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(ConsoleProgram, KeysTypedIntoTheTerminalAsAWindowGivesThem) {
  ConsoleProgram program({"console_keys", "keys", "12"});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.read_until("ready\r\n"));
  EXPECT_TRUE(program.raw());
  const auto start = Clock::now();
  program.type("a");
  program.type("\x1b[A");  // Up
  program.type("\x1bOP");  // F1
  program.type("\r\x7f");  // Enter, Backspace
  program.type("\x1b");    // Escape on its own
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  program.type("\xc3\xa9");   // é
  program.type("\x1b[21~");   // F10: nothing
  program.type("\x1bx");      // Alt+x: nothing
  program.type("\x1b[1;5C");  // Control+Right
  program.type("z");
  ASSERT_TRUE(program.read_until("122\r\n")) << program.output();
  EXPECT_EQ(program.output(),
            "ready\r\n97\r\n0\r\n72\r\n0\r\n59\r\n13\r\n8\r\n27\r\n-23\r\n0\r\n"
            "77\r\n122\r\n")
      << "no key is echoed";
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  const int status = program.wait_status();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(program.cooked()) << "the terminal is given back at exit";
}

TEST(ConsoleProgram, GetcheEchoesTheCharacter) {
  ConsoleProgram program({"console_keys", "echo"});
  ASSERT_TRUE(program.read_until("ready\r\n"));
  program.type("x");
  ASSERT_TRUE(program.read_until("120\r\n"));
  EXPECT_EQ(program.output(), "ready\r\nx\r\n120\r\n");
}

TEST(ConsoleProgram, SignalsThatEndTheProgramGiveTheTerminalBack) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    ConsoleProgram program({"console_keys", "keys", "1"});
    ASSERT_TRUE(program.read_until("ready\r\n"));
    ASSERT_TRUE(program.raw());
    if (sig == SIGINT) {
      program.type("\x03");  // Control+C, which the terminal turns into SIGINT
    } else {
      kill(program.pid(), sig);
    }
    const int status = program.wait_status();
    ASSERT_TRUE(WIFSIGNALED(status)) << sig;
    EXPECT_EQ(WTERMSIG(status), sig);  // the program ends by the signal, as it would have
    EXPECT_TRUE(program.cooked()) << sig;
  }
}

TEST(ConsoleProgram, StoppedTheTerminalIsTheShellsGoingOnItIsTheProgramsAgain) {
  ConsoleProgram program({"console_keys", "keys", "1"}, true);
  ASSERT_TRUE(program.read_until("ready\r\n"));
  const pid_t job = program.job();
  ASSERT_GT(job, 0);
  program.type("\x1a");  // Control+Z, which the terminal turns into SIGTSTP
  ASSERT_TRUE(wait_for([&] { return ConsoleProgram::state_of(job) == 'T'; }));
  EXPECT_TRUE(program.cooked());
  kill(job, SIGCONT);
  EXPECT_TRUE(wait_for([&] { return program.raw(); }));
  program.type("q");
  ASSERT_TRUE(program.read_until("113\r\n"));
  const int status = program.wait_status();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(program.cooked());
}

TEST(ConsoleProgram, AWindowTakesTheKeysAndTheTerminalIsTheUsersMeanwhile) {
  ConsoleProgram program({"console_keys", "window"});
  ASSERT_TRUE(program.read_until("ready\r\n"));
  EXPECT_TRUE(program.raw());
  program.type("w");  // the go-ahead: the program opens its window now
  ASSERT_TRUE(program.read_until("opened\r\n"));
  EXPECT_TRUE(program.cooked());
  program.type("go on\n");
  ASSERT_TRUE(program.read_until("closed\r\n"));
  EXPECT_TRUE(wait_for([&] { return program.raw(); }));  // the window gone, getch reads again
  program.type("k");
  ASSERT_TRUE(program.read_until("107\r\n"));
  EXPECT_TRUE(WIFEXITED(program.wait_status()));
}

// Runs the program with standard input from a pipe holding `input`; what it prints.
std::string run_with_input(const std::string& input) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return "pipes";
  // All of it is in the pipe before the program starts (a pipe holds far more), so that what
  // kbhit says does not depend on who runs first.
  if (write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return "w";
  close(in[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char name[] = "console_keys", mode[] = "input";
  char* argv[] = {name, mode, nullptr};
  pid_t pid;
  const int spawned = posix_spawn(&pid, CONSOLE_KEYS_PATH, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) return "spawn";
  std::string printed;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    printed.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  waitpid(pid, nullptr, 0);
  return printed;
}

TEST(ConsoleProgram, WithoutATerminalStandardInputIsReadToItsEnd) {
  // Byte for byte, as it comes (no sequences are looked for); then EOF, at once, for good.
  EXPECT_EQ(run_with_input("hi\x1b[A"), "1 104\n1 105\n1 27\n1 91\n1 65\n1 -1\n1 -1\n");
  EXPECT_EQ(run_with_input(""), "1 -1\n1 -1\n");
}

}  // namespace
}  // namespace rastelle::testing
