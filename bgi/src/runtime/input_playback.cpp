#include "runtime/input_playback.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/desktop/fault_report.h"
#include "platform/display/keysyms.h"
#include "platform/raster/utf8.h"
#include "runtime/program_activity.h"
#include "runtime/program_end.h"
#include "runtime/snapshot.h"
#include "runtime/window_host.h"
#include "runtime/window_table.h"

namespace rastelle {
namespace {

using display::Event;
using display::EventType;

// 86,400,000 ms, which still fits in the int that holds a step's number.
constexpr int kLongestWait = 24 * 60 * 60 * 1000;  // a day
constexpr std::chrono::milliseconds kWindowWait{5000};

// The whole text must be one decimal number: "12" passes, "12x" fails because parsing stops before
// the end, and "+5" or an overflowing number fails too. "-5" passes, so callers that need a range
// check it themselves.
bool parse_int(std::string_view text, int& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// Splits at the first comma, so "10,20" gives 10 and 20 while "10,20,30" fails on "20,30".
// Negative coordinates are accepted.
bool parse_point(std::string_view text, int& x, int& y) {
  const std::size_t comma = text.find(',');
  return comma != std::string_view::npos && parse_int(text.substr(0, comma), x) &&
         parse_int(text.substr(comma + 1), y);
}

// The prefix must be given in lower case, since only the text is folded.
bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

Event key_event(EventType type, std::uint32_t keysym, unsigned modifiers) {
  Event e;
  e.type = type;
  e.keysym = keysym;
  e.modifiers = modifiers;
  e.text_length = -1;  // made without a display: the runtime derives the character
  return e;
}

Event pointer_event(EventType type, int x, int y, int button) {
  Event e;
  e.type = type;
  e.x = e.root_x = x;
  e.y = e.root_y = y;
  e.button = button;
  return e;
}

// The modifier that a modifier key holds, or 0 for any other key.
unsigned modifier_of_key(std::uint32_t keysym) {
  namespace ks = display::keysym;
  switch (keysym) {
    case ks::kShiftL:
    case ks::kShiftR:
      return display::kShiftModifier;
    case ks::kControlL:
    case ks::kControlR:
      return display::kControlModifier;
    case ks::kAltL:
    case ks::kAltR:
    case ks::kMetaL:
    case ks::kMetaR:
      return display::kAltModifier;
    default:
      return 0;
  }
}

// The key events of a key token: its press, its release or both (key:), with the keys of its
// prefixes ctrl+, shift+ and alt+ pressed before it and let go after it, as a user's fingers
// would. Every event carries the modifiers held at that moment, those of modifier keys held
// down by earlier down: tokens included (`held`, which down: and up: of such keys change).
enum class KeyAction { kPress, kRelease, kPressAndRelease };

bool parse_key(std::string_view name, KeyAction action, unsigned& held,
               std::vector<Event>& events) {
  struct Prefix {
    std::string_view text;
    std::uint32_t keysym;
  };
  static constexpr Prefix kPrefixes[] = {{"ctrl+", display::keysym::kControlL},
                                         {"shift+", display::keysym::kShiftL},
                                         {"alt+", display::keysym::kAltL}};
  std::vector<std::uint32_t> prefix_keys;
  for (bool found = true; found;) {
    found = false;
    for (const Prefix& prefix : kPrefixes) {
      if (starts_with_nocase(name, prefix.text) && name.size() > prefix.text.size()) {
        prefix_keys.push_back(prefix.keysym);
        name.remove_prefix(prefix.text.size());
        found = true;
      }
    }
  }
  const std::uint32_t keysym = display::keysym::keysym_from_name(name);
  if (keysym == 0) return false;
  const auto press = [&](std::uint32_t key) {
    events.push_back(key_event(EventType::kKey, key, held));
    held |= modifier_of_key(key);
  };
  const auto release = [&](std::uint32_t key) {
    events.push_back(key_event(EventType::kKeyRelease, key, held));
    held &= ~modifier_of_key(key);
  };
  if (action != KeyAction::kRelease) {
    for (const std::uint32_t key : prefix_keys)
      press(key);
    press(keysym);
  }
  if (action != KeyAction::kPress) {
    release(keysym);
    for (auto key = prefix_keys.rbegin(); key != prefix_keys.rend(); ++key)
      release(*key);
  }
  return true;
}

// Each character of UTF-8 text as a key pressed and let go; a byte that is not UTF-8 stands for
// itself (Latin-1).
void parse_text(std::string_view text, unsigned held, std::vector<Event>& events) {
  for (std::size_t i = 0; i < text.size();) {
    Utf8Character c = decode_utf8(text, i);
    if (c.length == 0) c = {static_cast<unsigned char>(text[i]), 1};
    const std::uint32_t keysym = display::keysym::keysym_from_unicode(static_cast<int>(c.code));
    events.push_back(key_event(EventType::kKey, keysym, held));
    events.push_back(key_event(EventType::kKeyRelease, keysym, held));
    i += c.length;
  }
}

bool parse_token(std::string_view token, unsigned& held, std::vector<PlaybackStep>& steps,
                 std::string& reason) {
  PlaybackStep step;
  const std::size_t colon = token.find(':');
  const std::string_view word = token.substr(0, colon);
  const std::string_view value =
      colon == std::string_view::npos ? std::string_view{} : token.substr(colon + 1);
  const bool has_value = colon != std::string_view::npos;
  int x = 0, y = 0;

  if (token.front() == '@') {
    step.kind = PlaybackStep::Kind::kTarget;
    if (!parse_int(token.substr(1), step.number) || step.number < 0) {
      reason = "a window number must follow @";
      return false;
    }
  } else if (word == "wait" && has_value) {
    step.kind = PlaybackStep::Kind::kWait;
    if (!parse_int(value, step.number) || step.number < 0 || step.number > kLongestWait) {
      reason = "wait needs milliseconds from 0 to " + std::to_string(kLongestWait);
      return false;
    }
  } else if ((word == "key" || word == "down" || word == "up") && has_value) {
    step.kind = PlaybackStep::Kind::kEvents;
    const KeyAction action = word == "down" ? KeyAction::kPress
                             : word == "up" ? KeyAction::kRelease
                                            : KeyAction::kPressAndRelease;
    if (!parse_key(value, action, held, step.events)) {
      reason = "no such key name";
      return false;
    }
  } else if (word == "text" && has_value) {
    step.kind = PlaybackStep::Kind::kEvents;
    parse_text(value, held, step.events);
  } else if ((word == "click" || word == "rclick" || word == "dblclick" || word == "move") &&
             has_value) {
    step.kind = PlaybackStep::Kind::kEvents;
    if (!parse_point(value, x, y)) {
      reason = "the position must be X,Y";
      return false;
    }
    if (word == "move") {
      step.events.push_back(pointer_event(EventType::kMotion, x, y, 0));
    } else {
      const int button = word == "rclick" ? 3 : 1;
      const int clicks = word == "dblclick" ? 2 : 1;
      for (int i = 0; i < clicks; ++i) {
        step.events.push_back(pointer_event(EventType::kButtonPress, x, y, button));
        step.events.push_back(pointer_event(EventType::kButtonRelease, x, y, button));
      }
    }
  } else if (token == "close") {
    step.kind = PlaybackStep::Kind::kEvents;
    Event e;
    e.type = EventType::kClose;
    step.events.push_back(e);
  } else if (word == "snap" && has_value) {
    step.kind = PlaybackStep::Kind::kSnap;
    step.path = std::string(value);
    if (step.path.empty()) {
      reason = "snap needs a file name";
      return false;
    }
  } else {
    reason = "unknown token";
    return false;
  }
  steps.push_back(std::move(step));
  return true;
}

// The host of window `number`, waiting up to kWindowWait for a number not given yet; null when
// the window was closed or did not come.
std::shared_ptr<WindowHost> wait_for_window(int number) {
  const auto deadline = std::chrono::steady_clock::now() + kWindowWait;
  for (;;) {
    if (std::shared_ptr<WindowHost> host = host_registry().find(number)) return host;
    if (number < windows_made.load() || std::chrono::steady_clock::now() >= deadline)
      return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kQuietTime{250};
constexpr std::chrono::seconds kLongestSettle{10};

// Waits, before a snapshot, until the program has taken the input played in so far and
// settled: it has read every key and waits again (in getch, or sleeping in delay) since the
// last events were delivered, or the window has shown no change for kQuietTime counted from the
// later of that delivery and its last repaint. After kLongestSettle the snapshot is taken all
// the same, with a line on stderr.
void wait_until_settled(WindowHost& host, Clock::time_point delivered) {
  const Clock::time_point start = Clock::now();
  Clock::time_point quiet_since = std::max(delivered, start);
  std::uint64_t repaints = host.repaints.load();
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (const std::uint64_t r = host.repaints.load(); r != repaints) {
      repaints = r;
      quiet_since = now;
    }
    const bool keys_taken = host.unread_key_bytes.load() == 0;
    const bool waits_again =
        program_threads_waiting.load() > 0 && idle_since_delivery.load() == input_deliveries.load();
    if ((keys_taken && waits_again) || now - quiet_since >= kQuietTime) return;
    if (now - start >= kLongestSettle) {
      desktop::report_fault("RASTELLE_INPUT", "the program did not settle within " +
                                                  std::to_string(kLongestSettle.count()) +
                                                  " s; taking the snapshot all the same");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void play(std::vector<PlaybackStep> steps) {
  mark_library_thread();
  int target = 0;
  Clock::time_point delivered = Clock::now();
  for (const PlaybackStep& step : steps) {
    switch (step.kind) {
      case PlaybackStep::Kind::kWait:
        std::this_thread::sleep_for(std::chrono::milliseconds(step.number));
        break;
      case PlaybackStep::Kind::kTarget:
        target = step.number;
        break;
      case PlaybackStep::Kind::kEvents:
      case PlaybackStep::Kind::kSnap: {
        const std::shared_ptr<WindowHost> host = wait_for_window(target);
        if (host == nullptr) {
          desktop::report_fault("RASTELLE_INPUT",
                                "window " + std::to_string(target) + " is not open; input dropped");
          break;
        }
        if (step.kind == PlaybackStep::Kind::kSnap) {
          wait_until_settled(*host, delivered);
          write_screen_picture_file(*host, step.path);
        } else {
          for (const Event& e : step.events)
            inject_event(*host, e);
          // Delivered once the window thread has handled them (it does before a flush).
          flush_repaints(*host, kWindowWait);
          delivered = Clock::now();
        }
        break;
      }
    }
  }
}

}  // namespace

std::vector<PlaybackStep> parse_input_script(std::string_view script,
                                             std::vector<std::string>& complaints) {
  std::vector<PlaybackStep> steps;
  unsigned held_modifiers = 0;  // of modifier keys that down: holds
  std::size_t i = 0;
  while (i < script.size()) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (i < script.size() && is_space(script[i]))
      ++i;
    std::size_t end = i;
    while (end < script.size() && !is_space(script[end]))
      ++end;
    if (end == i) break;
    const std::string_view token = script.substr(i, end - i);
    std::string reason;
    if (!parse_token(token, held_modifiers, steps, reason))
      complaints.push_back("RASTELLE_INPUT: skipping \"" + std::string(token) + "\": " + reason);
    i = end;
  }
  return steps;
}

namespace {

// The parsed script, from prepare_input_playback until start_input_playback takes it.
std::vector<PlaybackStep>* prepared_steps = nullptr;

}  // namespace

void prepare_input_playback() {
  static std::once_flag once;
  // An exception (memory ran out) leaves the flag unset: the next window's opening tries again.
  std::call_once(once, [] {
    const char* script = std::getenv("RASTELLE_INPUT");
    if (script == nullptr || *script == '\0') return;
    std::vector<std::string> complaints;
    auto steps =
        std::make_unique<std::vector<PlaybackStep>>(parse_input_script(script, complaints));
    for (const std::string& line : complaints)
      desktop::report_fault("", line);
    if (!steps->empty()) prepared_steps = steps.release();
  });
}

void start_input_playback() noexcept {
  static std::once_flag once;
  std::call_once(once, [] {
    if (prepared_steps == nullptr) return;
    std::unique_ptr<std::vector<PlaybackStep>> steps(prepared_steps);
    prepared_steps = nullptr;
    try {
      std::thread(play, std::move(*steps)).detach();
    } catch (...) {
      desktop::report_fault("RASTELLE_INPUT", "cannot start the playback thread");
    }
  });
}

}  // namespace rastelle
