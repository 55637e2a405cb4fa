#include "runtime/lost_display.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/desktop/fault_report.h"
#include "runtime/snapshot.h"
#include "runtime/window_host.h"

namespace rastelle {

void end_program_for_lost_display(WindowHost& host) {
  static std::atomic<bool> ending{false};
  if (ending.exchange(true)) return;
  const char* name = host.backend->display_name(host.backend_window);
  const bool silent =
      host.backend->display_silent != nullptr && host.backend->display_silent(host.backend_window);
  desktop::report_fault("", silent ? std::string("display ") + name + " does not answer"
                                   : std::string("lost the connection to display ") + name);
  // As with the close button: exit handlers and static destructors would run while the
  // program's thread may be inside a drawing call using what they destroy.
  write_snapshots_of_open_windows();
  std::fflush(nullptr);
  _exit(1);
}

}  // namespace rastelle
