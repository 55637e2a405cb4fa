// Grinwell in a real X server (a private Xvfb): Esc typed with xdotool and the close button both
// end it with status 0. Skips when Xvfb or xdotool is missing.
#include <gtest/gtest.h>
// After gtest: Xlib defines macros (None, Bool, Status) that clash with its names.
#include <X11/Xlib.h>

#include <string>

#include "child_process.h"
#include "support/x11_client.h"
#include "support/xvfb.h"

namespace rastelle::testing {
namespace {

class GrinwellX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.available()) GTEST_SKIP() << "Xvfb is not installed";
    if (!program_exists("xdotool")) GTEST_SKIP() << "xdotool is not installed";
    ASSERT_TRUE(
        demo_.start({GRINWELL_PATH}, {"RASTELLE_BACKEND=x11", "DISPLAY=" + xvfb_.display()}));
    window_ = find_window();
    ASSERT_FALSE(window_.empty()) << "the Grinwell window did not appear";
  }
  void TearDown() override {
    if (demo_.pid > 0) demo_.wait(std::chrono::seconds(1));
  }

  // The id of the window titled "Grinwell 2", waiting for it to appear.
  std::string find_window() {
    for (int attempt = 0; attempt < 50; ++attempt) {
      std::string out = capture({"xdotool", "search", "--name", "^Grinwell 2$"});
      if (!out.empty()) return out.substr(0, out.find('\n'));
      usleep(100 * 1000);
    }
    return "";
  }
  std::string capture(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string display = "DISPLAY=" + xvfb_.display();
    std::vector<char*> envp = {const_cast<char*>(display.c_str()), nullptr};
    pid_t pid;
    const bool started =
        posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    char buffer[256];
    ssize_t n;
    while (started && (n = read(fds[0], buffer, sizeof buffer)) > 0)
      out.append(buffer, n);
    close(fds[0]);
    if (started) waitpid(pid, nullptr, 0);
    return out;
  }
  int xdotool(const std::vector<std::string>& args) {
    ChildProcess tool;
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    if (!tool.start(argv, {"DISPLAY=" + xvfb_.display()})) return -2;
    return tool.wait(std::chrono::seconds(10));
  }

  PrivateXvfb xvfb_;
  ChildProcess demo_;
  std::string window_;
};

TEST_F(GrinwellX11Test, EscapeTypedWithXdotoolEndsWithStatusZero) {
  ASSERT_EQ(xdotool({"windowfocus", "--sync", window_}), 0);
  ASSERT_EQ(xdotool({"key", "Escape"}), 0);
  EXPECT_EQ(demo_.wait(std::chrono::seconds(10)), 0);
  demo_.pid = -1;
}

TEST_F(GrinwellX11Test, CloseButtonEndsWithStatusZero) {
  // What a window manager sends when the close button is pressed.
  Display* d = XOpenDisplay(xvfb_.display().c_str());
  ASSERT_NE(d, nullptr);
  send_close_request(d, std::stoul(window_));
  XCloseDisplay(d);
  EXPECT_EQ(demo_.wait(std::chrono::seconds(10)), 0);
  demo_.pid = -1;
}

}  // namespace
}  // namespace rastelle::testing
