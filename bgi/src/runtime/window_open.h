// Opening a window, as initwindow does (the public call itself belongs to the library, which
// also hands the runtime what the layers above it provide).
#pragma once

#include <string_view>

namespace rastelle {

// Makes the window on a thread of its own, enters it in the window table and makes it current:
// its number, or -1 after telling the user why (an error box) and noting the failure for the
// no-current-window exit.
int open_window_or_report(int width, int height, const char* title, int left, int top,
                          bool double_buffer, bool close_exits);

// Tells the user why a window could not be opened: "rastelle: initwindow: reason" on stderr and
// the reason in an error box. From the opening call or the window's thread.
void report_open_failure(std::string_view reason);

}  // namespace rastelle
