// The one way a user is told why something failed: one line on stderr, "rastelle: CALL: reason"
// (or "rastelle: reason" where no one call failed, such as a display that went away), and where
// the design asks for it the reason in a modal box titled "Error" too (message_box.h). CALL is
// the public call that failed, or the environment variable whose request could not be met
// (RASTELLE_INPUT, RASTELLE_SNAPSHOT, ...). A failure is reported once, by the call that gives up.
#pragma once

#include <string_view>

namespace rastelle::desktop {

enum class FaultBox {
  kNone,   // stderr only
  kShown,  // stderr, then the box (where the platform shows one), returning when it is closed
};

void report_fault(std::string_view call, std::string_view reason, FaultBox box = FaultBox::kNone);

}  // namespace rastelle::desktop
