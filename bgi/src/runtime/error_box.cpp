// showerrorbox: the library's one way of telling the user about a failure of the windowing
// layer. Always written to stderr; also shown in a modal box where there is a display.
#include <graphics.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/desktop/message_box.h"

void showerrorbox(const char* message) {
  const int last_error = errno;
  std::string text;
  if (message != nullptr) {
    text = message;
  } else {
    char buffer[256];
    // The GNU strerror_r returns the text, in buffer or in static storage.
    text = strerror_r(last_error, buffer, sizeof buffer);
  }
  std::fprintf(stderr, "Error: %s\n", text.c_str());
  std::fflush(stderr);
  rastelle::desktop::show_message_box("Error", text);
}
