#include "platform/desktop/message_box.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/x11_message_box.h"
#include "platform/display/backend.h"

extern char** environ;

namespace rastelle::desktop {
namespace {

bool non_empty_env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Runs a dialog program with an argument vector (never through a shell, so the text cannot
// become a command) and waits for it. False when it could not be started.
bool run_dialog(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // 127: the program was found but could not run; let our own box take over.
  return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

}  // namespace

bool show_message_box(const std::string& title, const std::string& text) {
  std::string unknown;
  if (display::chosen_backend(unknown) != &display::kX11Backend) return false;
  if (!non_empty_env("DISPLAY")) return false;
  // On a desktop session the desktop's own dialog programs look at home there.
  if (non_empty_env("XDG_CURRENT_DESKTOP") || non_empty_env("DESKTOP_SESSION")) {
    if (run_dialog({"zenity", "--error", "--no-markup", "--title=" + title, "--text=" + text}))
      return true;
    if (run_dialog({"kdialog", "--title", title, "--error", text})) return true;
  }
  return show_x11_message_box(title, text);
}

}  // namespace rastelle::desktop
