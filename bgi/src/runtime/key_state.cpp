// The keys held in a window and the two calls that read them.
#include "runtime/key_state.h"

#include <graphics.h>

#include <mutex>

#include "platform/display/keysyms.h"
#include "runtime/drawing_frame.h"

namespace rastelle {
namespace {

namespace ks = display::keysym;

struct KeyCode {
  std::uint32_t keysym;
  std::uint8_t virtual_key;
};

// The keys other than letters, digits and the keypad's digits. The keypad's other keys come as
// the keysym that Num Lock chose: VK_HOME for KP_Home, VK_NUMPAD7 for KP_7.
constexpr KeyCode kKeys[] = {
    {ks::kBackSpace, VK_BACK},
    {ks::kTab, VK_TAB},
    {ks::kIsoLeftTab, VK_TAB},
    {ks::kReturn, VK_RETURN},
    {ks::kKpEnter, VK_RETURN},
    {ks::kEscape, VK_ESCAPE},
    {' ', VK_SPACE},
    {ks::kKpSpace, VK_SPACE},
    {ks::kPause, VK_PAUSE},
    {ks::kCapsLock, VK_CAPITAL},
    {ks::kNumLock, VK_NUMLOCK},
    {ks::kScrollLock, VK_SCROLL},
    {ks::kPrior, VK_PRIOR},
    {ks::kKpPrior, VK_PRIOR},
    {ks::kNext, VK_NEXT},
    {ks::kKpNext, VK_NEXT},
    {ks::kEnd, VK_END},
    {ks::kKpEnd, VK_END},
    {ks::kHome, VK_HOME},
    {ks::kKpHome, VK_HOME},
    {ks::kLeft, VK_LEFT},
    {ks::kKpLeft, VK_LEFT},
    {ks::kUp, VK_UP},
    {ks::kKpUp, VK_UP},
    {ks::kRight, VK_RIGHT},
    {ks::kKpRight, VK_RIGHT},
    {ks::kDown, VK_DOWN},
    {ks::kKpDown, VK_DOWN},
    {ks::kInsert, VK_INSERT},
    {ks::kKpInsert, VK_INSERT},
    {ks::kDelete, VK_DELETE},
    {ks::kKpDelete, VK_DELETE},
    {ks::kBegin, VK_CLEAR},
    {ks::kKpBegin, VK_CLEAR},
    {ks::kKpMultiply, VK_MULTIPLY},
    {ks::kKpAdd, VK_ADD},
    {ks::kKpSeparator, VK_SEPARATOR},
    {ks::kKpSubtract, VK_SUBTRACT},
    {ks::kKpDecimal, VK_DECIMAL},
    {ks::kKpDivide, VK_DIVIDE},
    {ks::kShiftL, VK_LSHIFT},
    {ks::kShiftR, VK_RSHIFT},
    {ks::kControlL, VK_LCONTROL},
    {ks::kControlR, VK_RCONTROL},
    {ks::kAltL, VK_LMENU},
    {ks::kMetaL, VK_LMENU},
    {ks::kAltR, VK_RMENU},
    {ks::kMetaR, VK_RMENU},
    {ks::kIsoLevel3Shift, VK_RMENU},
};

int virtual_key_of_keysym(std::uint32_t keysym) {
  if (keysym >= 'a' && keysym <= 'z') return static_cast<int>(keysym - 'a' + 'A');
  if ((keysym >= 'A' && keysym <= 'Z') || (keysym >= '0' && keysym <= '9'))
    return static_cast<int>(keysym);
  if (keysym >= ks::kKp0 && keysym <= ks::kKp9)
    return static_cast<int>(VK_NUMPAD0 + keysym - ks::kKp0);
  if (keysym >= ks::kF1 && keysym <= ks::kF12) return static_cast<int>(VK_F1 + keysym - ks::kF1);
  for (const KeyCode& key : kKeys)
    if (key.keysym == keysym) return key.virtual_key;
  return 0;
}

// The key that stands for both keys of a pair (VK_SHIFT for VK_LSHIFT and VK_RSHIFT), or 0.
int either_key_of(int virtual_key) {
  switch (virtual_key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      return 0;
  }
}

void press(WindowData& window, int virtual_key) {
  std::uint8_t& state = window.key_states[virtual_key];
  // A held key's automatic repetitions are presses too; only the first turns the toggle over.
  if ((state & kKeyDown) == 0) state ^= kKeyToggled;
  state |= kKeyDown | kKeyPressedAgain;
  if (const int either = either_key_of(virtual_key); either != 0) press(window, either);
}

void release(WindowData& window, int virtual_key) {
  window.key_states[virtual_key] &= static_cast<std::uint8_t>(~kKeyDown);
  const int either = either_key_of(virtual_key);
  if (either == 0) return;
  // The pair's common key stays down while the other key of the pair is.
  const int left = either == VK_SHIFT ? VK_LSHIFT : either == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
  if (((window.key_states[left] | window.key_states[left + 1]) & kKeyDown) == 0)
    window.key_states[either] &= static_cast<std::uint8_t>(~kKeyDown);
}

// The lock keys' toggles follow the display's own lock state, which each key event carries as
// it was before the event: a lock key's own first press turns it over.
void follow_locks(WindowData& window, const display::Event& key, int virtual_key, bool repeated) {
  if (key.text_length < 0) return;  // played in: no display to say
  const auto set = [&](int lock, unsigned modifier) {
    bool on = (key.modifiers & modifier) != 0;
    if (virtual_key == lock) {
      if (repeated) return;
      on = !on;
    }
    std::uint8_t& state = window.key_states[lock];
    state = on ? (state | kKeyToggled) : (state & static_cast<std::uint8_t>(~kKeyToggled));
  };
  set(VK_CAPITAL, display::kCapsLockModifier);
  set(VK_NUMLOCK, display::kNumLockModifier);
}

int button_key(int button) {
  switch (button) {
    case 1:
      return VK_LBUTTON;
    case 2:
      return VK_MBUTTON;
    case 3:
      return VK_RBUTTON;
    case 8:
      return VK_XBUTTON1;
    case 9:
      return VK_XBUTTON2;
    default:
      return 0;
  }
}

}  // namespace

int virtual_key_of(const display::Event& key) {
  for (const std::uint32_t keysym : {key.keysym, key.key_levels[0], key.key_levels[1]})
    if (const int code = virtual_key_of_keysym(keysym); code != 0) return code;
  return 0;
}

void note_key_state(WindowData& window, const display::Event& event) {
  using display::EventType;
  if (event.type == EventType::kExpose || event.type == EventType::kMotion ||
      event.type == EventType::kWheel)
    return;  // the frequent events that hold no key: no lock taken for them
  const bool known_code = event.keycode > 0 && event.keycode < 256;
  std::lock_guard lock(window.input_mutex);
  switch (event.type) {
    case EventType::kKey: {
      const int key = virtual_key_of(event);
      const bool repeated = key != 0 && (window.key_states[key] & kKeyDown) != 0;
      if (key != 0) {
        if (known_code) window.held_keys[event.keycode] = static_cast<std::uint8_t>(key);
        press(window, key);
      }
      follow_locks(window, event, key, repeated);
      return;
    }
    case EventType::kKeyRelease: {
      // The key that went down, whatever the modifiers have made of its keysym since.
      int key = known_code ? window.held_keys[event.keycode] : 0;
      if (key == 0) key = virtual_key_of(event);
      if (known_code) window.held_keys[event.keycode] = 0;
      if (key != 0) release(window, key);
      return;
    }
    case EventType::kButtonPress:
      if (const int key = button_key(event.button); key != 0) press(window, key);
      return;
    case EventType::kButtonRelease:
      if (const int key = button_key(event.button); key != 0) release(window, key);
      return;
    case EventType::kFocusOut:
      for (std::uint8_t& state : window.key_states)
        state &= static_cast<std::uint8_t>(~kKeyDown);
      window.held_keys.fill(0);
      return;
    default:
      return;
  }
}

}  // namespace rastelle

using namespace rastelle;

SHORT GetAsyncKeyState(int key) {
  WindowData* window = current_window_if_any();
  if (window == nullptr || key < 0 || key > 255) return 0;
  std::lock_guard lock(window->input_mutex);
  std::uint8_t& state = window->key_states[key];
  const int answer = ((state & kKeyDown) != 0 ? 0x8000 : 0) | ((state & kKeyPressedAgain) != 0);
  state &= static_cast<std::uint8_t>(~kKeyPressedAgain);
  return static_cast<SHORT>(answer);
}

SHORT GetKeyState(int key) {
  WindowData* window = current_window_if_any();
  if (window == nullptr || key < 0 || key > 255) return 0;
  std::lock_guard lock(window->input_mutex);
  const std::uint8_t state = window->key_states[key];
  return static_cast<SHORT>(((state & kKeyDown) != 0 ? 0x8000 : 0) | ((state & kKeyToggled) != 0));
}
