/*
 * Shows dialogs by running a desktop program as a child process and reading the answer from its
 * exit status and output. The file dialog and the message box each try zenity first, and go on to
 * kdialog only when zenity gave no answer. Both go through run_dialog_program, which blocks the
 * calling thread until the child has closed its output and ended.
 */
#include "platform/desktop/linux/desktop_programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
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

std::string lower(std::string s) {
  // tolower is undefined for a negative char, so bytes above 127 go through unsigned char.
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Each pattern in lower and upper case: the desktop dialogs match case-sensitively, and files
// are named either way.
std::vector<std::string> both_cases(const std::vector<std::string>& patterns) {
  std::vector<std::string> out;
  for (const std::string& p : patterns) {
    out.push_back(lower(p));
    // "*.BMP" gives "*.bmp" and "*.BMP"; a pattern already in lower case is not repeated.
    if (lower(p) != p) out.push_back(p);
  }
  return out;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

// Interprets a dialog program's outcome: a name, a cancel, or no answer (try the next way).
ProgramAnswer answer_of(const std::optional<ProgramOutcome>& outcome, std::string& name) {
  if (!outcome) return ProgramAnswer::kNone;
  // Status 1 is the user's cancel and must not lead to a second dialog. Other failures, among them
  // the -1 of a program ended by a signal, let the next program ask.
  if (outcome->exit_status == 1) return ProgramAnswer::kCancelled;
  if (outcome->exit_status != 0) return ProgramAnswer::kNone;
  name = outcome->output;
  // The programs end the name with a newline. Just one is removed, since a file name may itself
  // end in one.
  if (!name.empty() && name.back() == '\n') name.pop_back();
  return name.empty() ? ProgramAnswer::kCancelled : ProgramAnswer::kChosen;
}

std::vector<std::string> zenity_arguments(const FileDialogRequest& r) {
  std::vector<std::string> argv = {"zenity", "--file-selection", "--title=" + r.title};
  if (r.kind == FileDialogKind::kSave) {
    argv.push_back("--save");
    argv.push_back("--confirm-overwrite");
  }
  // The name comes before the patterns here: "Images | *.bmp *.BMP".
  argv.push_back("--file-filter=" + r.filter_name + " | " + joined(both_cases(r.patterns)));
  argv.push_back("--file-filter=All files | *");
  return argv;
}

std::vector<std::string> kdialog_arguments(const FileDialogRequest& r) {
  // kdialog takes the patterns first: "*.bmp *.BMP|Images".
  const std::string filter = joined(both_cases(r.patterns)) + "|" + r.filter_name;
  const char* start = std::getenv("PWD");
  return {"kdialog",
          "--title",
          r.title,
          r.kind == FileDialogKind::kSave ? "--getsavefilename" : "--getopenfilename",
          start != nullptr && *start != '\0' ? start : ".",
          filter};
}

class SpawnActions {
 public:
  // The destructor may destroy the actions only if this succeeded, hence the flag.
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
  // The pointers borrow the strings of args, which outlive the spawn.
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipe_ends[2];
  // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 makes as
  // descriptor 1 lacks the flag and stays open.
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
  // The parent's write end is closed straight after the spawn: while it stayed open, the read loop
  // would never see the end of the output.
  const int spawned = posix_spawnp(&pid, argv[0], actions.get(), nullptr, argv.data(), environ);
  ::close(pipe_ends[1]);
  if (spawned != 0) {
    ::close(pipe_ends[0]);
    return std::nullopt;
  }
  ProgramOutcome outcome;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Once the limit is reached room is 0, but reading goes on so that the child does not block on
    // a full pipe. With 65000 bytes held, 536 more are kept.
    const std::size_t room = kMaxOutput - outcome.output.size();
    outcome.output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  // The child is reaped only after its output has ended; a wait interrupted by a signal is
  // repeated.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (WIFEXITED(status)) {
    outcome.exit_status = WEXITSTATUS(status);
    // The child of posix_spawnp may report a failed exec this way, so it counts as a program that
    // could not run.
    if (outcome.exit_status == 127) return std::nullopt;
  }
  return outcome;
}

namespace {

const char* zenity_kind(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kError:
      return "--error";
    case MessageIcon::kWarning:
      return "--warning";
    default:
      return "--info";
  }
}

// The button chosen in zenity: a box of one button shows it as the OK button; with two, the
// first is OK and the second Cancel; a third is an extra button, which zenity names on its
// output. Closing the box counts as the last button. Null when zenity could not run.
std::optional<int> ask_zenity(const MessageQuestion& q) {
  // The question needs at least one button, as the first is read unconditionally.
  std::vector<std::string> argv = {"zenity", "--no-markup", "--title=" + q.title,
                                   "--text=" + q.text, "--ok-label=" + q.buttons[0]};
  if (q.buttons.size() == 1) {
    argv.insert(argv.begin() + 1, zenity_kind(q.icon));
  } else {
    argv.insert(argv.begin() + 1, "--question");
    argv.push_back("--cancel-label=" + q.buttons.back());
    if (q.buttons.size() == 3) argv.push_back("--extra-button=" + q.buttons[1]);
  }
  const std::optional<ProgramOutcome> outcome = run_dialog_program(argv);
  if (!outcome) return std::nullopt;
  if (outcome->exit_status == 0) return 0;
  // An extra button ends zenity with a non-zero status, as Cancel does, so the output tells them
  // apart. Comparing the start of the output ignores the newline after the label.
  if (q.buttons.size() == 3 && outcome->output.rfind(q.buttons[1], 0) == 0) return 1;
  return static_cast<int>(q.buttons.size()) - 1;
}

// kdialog: --msgbox, --yesno or --yesnocancel with the buttons' own labels (exit status 0, 1,
// 2 for the first, second and third).
std::optional<int> ask_kdialog(const MessageQuestion& q) {
  std::vector<std::string> argv = {"kdialog", "--title", q.title};
  switch (q.buttons.size()) {
    case 1:
      argv.insert(argv.end(), {q.icon == MessageIcon::kError ? "--error" : "--msgbox", q.text});
      break;
    case 2:
      argv.insert(argv.end(),
                  {"--yesno", q.text, "--yes-label", q.buttons[0], "--no-label", q.buttons[1]});
      break;
    // Reached with three buttons; buttons[2] must exist.
    default:
      argv.insert(argv.end(), {"--yesnocancel", q.text, "--yes-label", q.buttons[0], "--no-label",
                               q.buttons[1], "--cancel-label", q.buttons[2]});
      break;
  }
  const std::optional<ProgramOutcome> outcome = run_dialog_program(argv);
  if (!outcome) return std::nullopt;
  const int last = static_cast<int>(q.buttons.size()) - 1;
  // A status outside the buttons' range counts as the last button: with two buttons, -1 or 2 gives
  // 1.
  return outcome->exit_status >= 0 && outcome->exit_status <= last ? outcome->exit_status : last;
}

}  // namespace

bool desktop_session() {
  return non_empty_env("XDG_CURRENT_DESKTOP") || non_empty_env("DESKTOP_SESSION");
}

ProgramAnswer file_dialog_program(const FileDialogRequest& request, std::string& chosen) {
  // Both argument vectors are built before the first program runs.
  for (const auto& argv : {zenity_arguments(request), kdialog_arguments(request)}) {
    const ProgramAnswer answer = answer_of(run_dialog_program(argv), chosen);
    if (answer != ProgramAnswer::kNone) return answer;
  }
  return ProgramAnswer::kNone;
}

std::optional<int> message_box_program(const MessageQuestion& question) {
  // Tests whether there is an answer, not its value, so button 0 is returned too.
  if (const std::optional<int> chosen = ask_zenity(question)) return chosen;
  return ask_kdialog(question);
}

}  // namespace rastelle::desktop
