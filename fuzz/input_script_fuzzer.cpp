// Fuzzes the parser of RASTELLE_INPUT scripts. Beyond not crashing, every script must give one
// step or one complaint per token, steps only within the grammar's limits, and the same answer
// when parsed again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/input_playback.h"

namespace {

using rastelle::PlaybackStep;
using rastelle::display::EventType;

constexpr int kLongestWait = 24 * 60 * 60 * 1000;

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::vector<std::string_view> tokens_of(std::string_view script) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < script.size()) {
    while (i < script.size() && is_space(script[i]))
      ++i;
    std::size_t end = i;
    while (end < script.size() && !is_space(script[end]))
      ++end;
    if (end > i) tokens.push_back(script.substr(i, end - i));
    i = end;
  }
  return tokens;
}

void check(bool condition) {
  if (!condition) std::abort();
}

// A step made from `token` keeps to what the token can give.
void check_step(const PlaybackStep& step, std::string_view token) {
  switch (step.kind) {
    case PlaybackStep::Kind::kWait:
      check(step.number >= 0 && step.number <= kLongestWait);
      break;
    case PlaybackStep::Kind::kTarget:
      check(step.number >= 0 && token.front() == '@');
      break;
    case PlaybackStep::Kind::kSnap:
      check(!step.path.empty() && step.path.size() < token.size());
      for (char c : step.path)
        check(!is_space(c));
      break;
    case PlaybackStep::Kind::kEvents:
      // A double click is four events; a key or each character of text is pressed and let go
      // (at most two events per byte of the token), and an empty text gives none.
      check(step.events.size() <= 2 * token.size());
      check(!step.events.empty() || token == "text:");
      for (const auto& e : step.events) {
        switch (e.type) {
          case EventType::kKey:
          case EventType::kKeyRelease:
            check(e.keysym != 0);
            break;
          case EventType::kButtonPress:
          case EventType::kButtonRelease:
            check(e.button == 1 || e.button == 3);
            break;
          case EventType::kMotion:
          case EventType::kClose:
            break;
          default:
            check(false);  // the grammar makes no other event
        }
      }
      break;
  }
}

bool same_steps(const std::vector<PlaybackStep>& a, const std::vector<PlaybackStep>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].number != b[i].number || a[i].path != b[i].path ||
        a[i].events.size() != b[i].events.size())
      return false;
    for (std::size_t k = 0; k < a[i].events.size(); ++k) {
      const auto& x = a[i].events[k];
      const auto& y = b[i].events[k];
      if (x.type != y.type || x.keysym != y.keysym || x.modifiers != y.modifiers || x.x != y.x ||
          x.y != y.y || x.button != y.button)
        return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> tokens = tokens_of(script);

  std::vector<std::string> complaints;
  const std::vector<PlaybackStep> steps = rastelle::parse_input_script(script, complaints);
  check(steps.size() + complaints.size() == tokens.size());

  // Steps come in token order: match them to the tokens that did not give a complaint.
  std::size_t next_complaint = 0, next_step = 0;
  for (std::string_view token : tokens) {
    // A token holds no space, so no other token's complaint starts like this one's.
    const std::string prefix = "RASTELLE_INPUT: skipping \"" + std::string(token) + "\": ";
    if (next_complaint < complaints.size() &&
        complaints[next_complaint].compare(0, prefix.size(), prefix) == 0) {
      ++next_complaint;
      continue;
    }
    check(next_step < steps.size());
    check_step(steps[next_step++], token);
  }
  check(next_step == steps.size() && next_complaint == complaints.size());

  std::vector<std::string> again_complaints;
  check(same_steps(rastelle::parse_input_script(script, again_complaints), steps));
  check(again_complaints == complaints);
  return 0;
}
