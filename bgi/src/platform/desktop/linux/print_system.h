// Requests to the print system, each of them bounded. A request runs on a thread of its own,
// over a connection of its own whose connect and reads give up after a few seconds, and the
// thread that asked waits for it at most kPrintSystemPatienceMs without news, keeping its
// window alive meanwhile (wait_readable_pumping): a print server that does not answer freezes
// no window, and a request that outlives the wait ends on its own thread later.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/linux/cups_library.h"

namespace rastelle::desktop {

inline constexpr int kPrintSystemPatienceMs = 5000;
inline constexpr int kPrintSystemConnectMs = 3000;
inline constexpr double kPrintSystemReadSeconds = 4.0;

enum class PrintAnswer {
  kAnswered,     // the request ran to its end (its result says what it found)
  kNoAnswer,     // the print system did not answer in time
  kUnavailable,  // no print system: its library is missing, or no server can be reached
  kGivenUp,      // the window that asked is being closed
};

// What a request works with, on its own thread.
struct PrintServerLink {
  const CupsLibrary& cups;
  http_t* http;  // connected to the print server
  // Tells the thread that waits that the request is still moving (a long job's data).
  std::function<void()> progress;
};

// How many requests are running now, those whose wait has ended among them (tests wait for a
// print to be under way with it).
int print_requests_running();

// The reason that goes with an answer other than kAnswered ("the print system (CUPS) does not
// answer", or why there is no print system); empty for kAnswered and kGivenUp.
std::string print_answer_text(PrintAnswer answer, const std::string& detail);

// Runs `work` as a request; kAnswered once it has ended. `detail` gets the reason when the
// print system is unavailable.
PrintAnswer run_print_request(std::function<void(const PrintServerLink&)> work,
                              std::string& detail);

// A request that gives a result. The work must own what it uses (capture by value): it may
// still run after the wait for it has ended.
template <class Result>
PrintAnswer ask_print_system(std::function<Result(const PrintServerLink&)> work, Result& result,
                             std::string& detail) {
  auto answer = std::make_shared<std::optional<Result>>();
  const PrintAnswer how = run_print_request(
      [work = std::move(work), answer](const PrintServerLink& link) { *answer = work(link); },
      detail);
  if (how == PrintAnswer::kAnswered && answer->has_value()) result = std::move(**answer);
  return how;
}

}  // namespace rastelle::desktop
