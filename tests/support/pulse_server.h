// A private sound server for the sound tests: pulseaudio with a null sink, in a folder of its own
// (its runtime folder, home and native-protocol socket), so that nothing reaches a real sound
// card and parallel tests never meet. What the sink plays is recorded from its monitor with
// parec. Tests skip when pulseaudio is not installed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/xvfb.h"

namespace rastelle::testing {

inline constexpr int kSinkRate = 48000;  // the null sink's rate: the library's, no resampling

// Starts a program with an argument vector, its standard output to `output` (or /dev/null) and
// its standard error to /dev/null; killed when this process ends, however it ends.
inline pid_t spawn_quiet(const std::vector<std::string>& args, const std::string& output = "") {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // In the child only async-signal-safe calls until exec.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(1);
  const int out = output.empty() ? open("/dev/null", O_WRONLY)
                                 : open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int null_fd = open("/dev/null", O_WRONLY);
  if (out >= 0) dup2(out, 1);
  if (null_fd >= 0) dup2(null_fd, 2);
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

inline void stop_process(pid_t pid, int sig = SIGTERM) {
  if (pid <= 0) return;
  kill(pid, sig);
  int status;
  waitpid(pid, &status, 0);
}

class PrivatePulseServer {
 public:
  // The server lives in `folder`, which must exist; PULSE_SERVER (and the client's cookie and
  // configuration) are set in this process's environment to reach it.
  explicit PrivatePulseServer(const std::string& folder) : folder_(folder) {
    if (!program_exists("pulseaudio") || !program_exists("parec")) return;
    const std::string socket = folder_ + "/native";
    setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    const std::string home = folder_ + "/home";
    mkdir(home.c_str(), 0700);
    std::ofstream(folder_ + "/client.conf") << "autospawn = no\n";
    pid_ = spawn_quiet({"env", "HOME=" + home, "pulseaudio", "--daemonize=no", "-n",
                        "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
                        "--realtime=no", "--high-priority=no", "--system=no", "-L",
                        "module-native-protocol-unix socket=" + socket + " auth-anonymous=1", "-L",
                        "module-null-sink sink_name=rastelle_null rate=48000 channels=2 "
                        "format=s16le"});
    setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    setenv("PULSE_CLIENTCONFIG", (folder_ + "/client.conf").c_str(), 1);
    setenv("PULSE_COOKIE", (folder_ + "/cookie").c_str(), 1);
    // Ready once a recording of the sink's monitor gets samples.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline && !ready_) {
      Recording probe(*this);
      ready_ = probe.wait_for_samples(std::chrono::milliseconds(500));
    }
  }
  ~PrivatePulseServer() { stop_process(pid_); }
  PrivatePulseServer(const PrivatePulseServer&) = delete;
  PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

  bool available() const { return ready_; }
  // Sends the server a signal: SIGSTOP / SIGCONT to stall it and let it go.
  void signal(int sig) const {
    if (pid_ > 0) kill(pid_, sig);
  }

  // A recording of everything the sink plays, from construction until samples() is called.
  class Recording {
   public:
    explicit Recording(const PrivatePulseServer& server)
        : path_(server.folder_ + "/recording" + std::to_string(++server.recordings_) + ".raw") {
      pid_ = spawn_quiet({"parec", "--raw", "--format=s16le", "--rate=48000", "--channels=2",
                          "--latency-msec=10", "--device=rastelle_null.monitor"},
                         path_);
    }
    ~Recording() {
      stop_process(pid_);
      std::remove(path_.c_str());
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // Waits until the monitor delivers samples: from then on everything played is recorded.
    bool wait_for_samples(std::chrono::milliseconds limit) const {
      const auto deadline = std::chrono::steady_clock::now() + limit;
      while (std::chrono::steady_clock::now() < deadline) {
        struct stat s {};
        if (stat(path_.c_str(), &s) == 0 && s.st_size > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return false;
    }
    // Ends the recording: the interleaved stereo samples recorded.
    std::vector<std::int16_t> samples() {
      stop_process(pid_, SIGINT);
      pid_ = -1;
      std::ifstream in(path_, std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
      std::vector<std::int16_t> out(bytes.size() / 2);
      for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                           (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
      return out;
    }

   private:
    std::string path_;
    pid_t pid_ = -1;
  };

 private:
  std::string folder_;
  pid_t pid_ = -1;
  bool ready_ = false;
  mutable int recordings_ = 0;
};

}  // namespace rastelle::testing
