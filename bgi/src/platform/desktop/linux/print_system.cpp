#include "platform/desktop/linux/print_system.h"

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/desktop/modal_pump.h"

namespace rastelle::desktop {
namespace {

// Requests still running after their wait ended are left to finish; past this many the print
// system counts as not answering without another thread being started.
constexpr int kMostRequestsRunning = 4;
std::atomic<int> requests_running{0};

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Shared by the thread that asks and the request's own thread; the last one to let go frees it.
struct Request {
  std::function<void(const PrintServerLink&)> work;
  int done_fd = -1;  // readable once the request has ended
  std::atomic<std::int64_t> last_news_ms{0};
  std::mutex mutex;
  bool ended = false;        // under mutex
  bool unreachable = false;  // under mutex: no connection to the server could be made
  std::string detail;        // under mutex
  // A wait of the connection ran out: whatever the request then found (libcups reports "no
  // default destination" for a default it could not ask for), the server did not answer.
  std::atomic<bool> silent{false};
  ~Request() {
    if (done_fd >= 0) close(done_fd);
  }
};

// Every wait of a connection for the server that runs out ends the request (libcups would wait
// again).
int give_up(http_t*, void* request) {
  static_cast<Request*>(request)->silent = true;
  return 0;
}

void serve(const std::shared_ptr<Request>& request, const CupsLibrary& cups) {
  http_t* http = cups.httpConnect2(cups.cupsServer(), cups.ippPort(), nullptr, AF_UNSPEC,
                                   cups.cupsEncryption(), 1, kPrintSystemConnectMs, nullptr);
  if (http != nullptr) {
    cups.httpSetTimeout(http, kPrintSystemReadSeconds, give_up, request.get());
    const PrintServerLink link{cups, http, [&request] { request->last_news_ms = now_ms(); }};
    request->work(link);
    cups.httpClose(http);
  }
  {
    std::lock_guard lock(request->mutex);
    request->ended = true;
    if (http == nullptr) {
      request->unreachable = true;
      const char* server = cups.cupsServer();
      request->detail = std::string("no print system runs at ") + (server != nullptr ? server : "");
    }
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(request->done_fd, &one, sizeof one);
}

}  // namespace

int print_requests_running() {
  return requests_running.load();
}

std::string print_answer_text(PrintAnswer answer, const std::string& detail) {
  switch (answer) {
    case PrintAnswer::kNoAnswer:
      return "the print system (CUPS) does not answer";
    case PrintAnswer::kUnavailable:
      return detail.empty() ? "no print system" : detail;
    case PrintAnswer::kAnswered:
    case PrintAnswer::kGivenUp:
      break;
  }
  return std::string();
}

PrintAnswer run_print_request(std::function<void(const PrintServerLink&)> work,
                              std::string& detail) {
  const CupsLibrary* cups = cups_library(detail);
  if (cups == nullptr) return PrintAnswer::kUnavailable;
  auto request = std::make_shared<Request>();
  request->work = std::move(work);
  request->done_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (request->done_fd < 0) {
    detail = "no event descriptor for the request";
    return PrintAnswer::kUnavailable;
  }
  request->last_news_ms = now_ms();
  if (requests_running.fetch_add(1) >= kMostRequestsRunning) {
    requests_running.fetch_sub(1);
    return PrintAnswer::kNoAnswer;
  }
  try {
    std::thread([request, cups] {
      serve(request, *cups);
      requests_running.fetch_sub(1);
    }).detach();
  } catch (const std::system_error&) {
    requests_running.fetch_sub(1);
    detail = "no thread for the request";
    return PrintAnswer::kUnavailable;
  }
  for (;;) {
    const std::int64_t left = request->last_news_ms.load() + kPrintSystemPatienceMs - now_ms();
    if (left <= 0) return PrintAnswer::kNoAnswer;
    if (wait_readable_pumping(request->done_fd, static_cast<int>(left)) == PumpWait::kAbandon)
      return PrintAnswer::kGivenUp;
    std::lock_guard lock(request->mutex);
    if (!request->ended) continue;
    if (request->silent) return PrintAnswer::kNoAnswer;
    if (!request->unreachable) return PrintAnswer::kAnswered;
    detail = request->detail;
    return PrintAnswer::kUnavailable;
  }
}

}  // namespace rastelle::desktop
