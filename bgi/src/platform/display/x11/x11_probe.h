// Asks an X server whether it answers at all before Xlib connects to it: Xlib waits for the
// server's first reply without limit, so a server that accepts connections but never answers
// (stopped, or a silent peer on the network) would hold initwindow forever; and when a server
// refuses a client (its limit of clients reached), Xlib says only that it cannot open the
// display, while the server's reply says why.
#pragma once

#include <chrono>
#include <string>

namespace rastelle::display::x11 {

enum class ProbeAnswer {
  kAnswers,  // the server replied (accepting, refusing or asking for authentication)
  kSilent,   // connected, but no reply within the time given
  kUnknown,  // the name is not one we can reach ourselves, or nothing listens: Xlib will say
};

struct ProbeResult {
  ProbeAnswer answer = ProbeAnswer::kUnknown;
  std::string refusal;  // the server's reason when it refused a client that gave no credentials
};

// Connects to the display named `name` (a DISPLAY value: ":0", "unix:1.0", "host:0"), sends the
// opening of a connection set-up and waits at most `limit` for the server's reply.
ProbeResult probe_display(const std::string& name, std::chrono::milliseconds limit);

}  // namespace rastelle::display::x11
