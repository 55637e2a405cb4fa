// Stands in for the window menu's commands in the menu tests: records which command ran, how
// many ran, and whether on the window's own thread. With pump_wait_ms set, a command waits that
// long as a dialog does, with the window's pump running.
#pragma once

#include <atomic>
#include <thread>

#include "platform/desktop/modal_pump.h"
#include "runtime/window_host.h"
#include "runtime/window_menu.h"

namespace rastelle::testing::menu_commands {

inline std::atomic<int> commands_run{0};
inline std::atomic<MenuCommand> last_command{MenuCommand::kNone};
inline std::atomic<bool> ran_on_window_thread{false};
inline std::atomic<int> pump_wait_ms{0};

inline void record_command(WindowHost& host, MenuCommand command) {
  last_command.store(command);
  ran_on_window_thread.store(host.thread_id.load() == std::this_thread::get_id());
  if (const int ms = pump_wait_ms.load(); ms > 0) desktop::wait_readable_pumping(-1, ms);
  commands_run.fetch_add(1);
}

// Counts afresh and puts the recorder in place of the menu's commands.
inline void start_recording() {
  commands_run.store(0);
  last_command.store(MenuCommand::kNone);
  pump_wait_ms.store(0);
  install_menu_command_runner(record_command);
}

}  // namespace rastelle::testing::menu_commands
