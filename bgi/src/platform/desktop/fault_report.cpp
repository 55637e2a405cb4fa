#include "platform/desktop/fault_report.h"

#include <cstdio>
#include <string>

#include "platform/desktop/message_box.h"

namespace rastelle::desktop {
namespace {

void put(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

void report_fault(std::string_view call, std::string_view reason, FaultBox box) {
  try {
    // One write, so that the lines of threads failing together do not mix.
    std::string line = "rastelle: ";
    if (!call.empty()) line.append(call).append(": ");
    line.append(reason).push_back('\n');
    put(line);
  } catch (...) {
    // Memory is short (what is being reported, often): the same line in pieces.
    put("rastelle: ");
    if (!call.empty()) {
      put(call);
      put(": ");
    }
    put(reason);
    put("\n");
  }
  std::fflush(stderr);
  if (box != FaultBox::kShown) return;
  try {
    show_message_box("Error", std::string(reason));
  } catch (...) {
    // No box without memory; the line above has said it.
  }
}

}  // namespace rastelle::desktop
