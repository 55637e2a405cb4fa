#include <unistd.h>

#include <cstdio>

#include "runtime/exit_files.h"
#include "runtime/window_procedure.h"

namespace rastelle {

void exit_from_close_button(WindowHost&) {
  // exit() would run exit handlers and static destructors while the caller's thread may be
  // inside a drawing call using what they destroy. Write what the user asked to be written,
  // flush the standard streams, and end here.
  write_exit_files();
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace rastelle
