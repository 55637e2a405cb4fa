// The events of an x11 window in the runtime's terms: keys, buttons, motion and the wheel in
// drawing-area coordinates, the close button, the frame the window manager gives, and a lost
// connection. The frame of a window without caption moves the window when dragged.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/display/x11/x11_properties.h"
#include "platform/display/x11/x11_window.h"

namespace rastelle::display::x11 {
namespace {

// Asks the window manager to move the window with the pointer, or moves it ourselves.
void begin_move(X11Window& w, const XButtonEvent& press) {
  if (w.wm_moves) {
    XUngrabPointer(w.display, CurrentTime);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = w.window;
    message.xclient.message_type = w.net_wm_moveresize;
    message.xclient.format = 32;
    message.xclient.data.l[0] = press.x_root;
    message.xclient.data.l[1] = press.y_root;
    message.xclient.data.l[2] = 8;  // _NET_WM_MOVERESIZE_MOVE
    message.xclient.data.l[3] = static_cast<long>(press.button);
    message.xclient.data.l[4] = 1;  // a normal application asks
    XSendEvent(w.display, w.root, False, SubstructureRedirectMask | SubstructureNotifyMask,
               &message);
    XFlush(w.display);
  } else {
    w.dragging = true;
    w.drag_dx = press.x_root - w.window_x;
    w.drag_dy = press.y_root - w.window_y;
  }
}

bool read_frame_extents(X11Window& w, Event& out) {
  const std::vector<long> e =
      read_property32(w.display, w.window, w.net_frame_extents, XA_CARDINAL, 4);
  if (e.size() != 4) return false;  // left, right, top, bottom
  const long scale = w.scale;
  const auto clamp = [scale](long v) {
    return static_cast<int>((std::clamp(v, 0L, 10000L) + scale / 2) / scale);  // page pixels
  };
  out.type = EventType::kFrameExtents;
  out.rect = raster::Rect{clamp(e[0]), clamp(e[2]), clamp(e[1]), clamp(e[3])};
  return true;
}

unsigned modifiers_of(unsigned state) {
  unsigned m = 0;
  if ((state & ShiftMask) != 0) m |= kShiftModifier;
  if ((state & LockMask) != 0) m |= kCapsLockModifier;
  if ((state & ControlMask) != 0) m |= kControlModifier;
  if ((state & Mod1Mask) != 0) m |= kAltModifier;
  if ((state & Mod2Mask) != 0) m |= kNumLockModifier;
  return m;
}

// A key press or release: the keysym and bytes that the keyboard's mapping gives with the
// modifiers held, the key's own keysyms without and with Shift, and its number.
void translate_key(XKeyEvent& key, EventType type, Event& out) {
  char text[8];
  KeySym keysym = NoSymbol;
  const int n = XLookupString(&key, text, sizeof text, &keysym, nullptr);
  out.type = type;
  out.keysym = static_cast<std::uint32_t>(keysym);
  out.modifiers = modifiers_of(key.state);
  out.text_length = std::max(0, std::min<int>(n, static_cast<int>(out.text.size())));
  std::memcpy(out.text.data(), text, out.text_length);
  out.key_levels = {static_cast<std::uint32_t>(XLookupKeysym(&key, 0)),
                    static_cast<std::uint32_t>(XLookupKeysym(&key, 1))};
  out.keycode = static_cast<int>(key.keycode);
}

// Without detectable auto-repeat a held key repeats as a release followed at once by a press of
// the same key at the same time: such a release is no release.
bool repetition_follows(X11Window& w, const XKeyEvent& release) {
  if (w.repeats_detectable || XEventsQueued(w.display, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(w.display, &next);
  return next.type == KeyPress && next.xkey.window == release.window &&
         next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

bool in_drawing_area(const X11Window& w, int x, int y) {
  return x >= 0 && y >= 0 && x < w.width && y < w.height;
}

// Screen pixels to page pixels: the page pixel whose block holds the point.
int to_page(int v, int scale) {
  return v >= 0 ? v / scale : -((-v + scale - 1) / scale);
}
int to_page_end(int v, int scale) {  // one past a last screen pixel: the block's end
  return -to_page(-v, scale);
}

// Where a pointer event happened: (x, y) in the drawing area, already in page pixels, and the
// screen position in page pixels.
void place(Event& out, const X11Window& w, int x, int y, int x_root, int y_root) {
  out.x = x;
  out.y = y;
  out.root_x = to_page(x_root, w.scale);
  out.root_y = to_page(y_root, w.scale);
}

// Translates one X event; false when it means nothing to the runtime.
bool translate(X11Window& w, XEvent& xe, Event& out) {
  if (xe.type == MappingNotify) {
    XRefreshKeyboardMapping(&xe.xmapping);
    return false;
  }
  bool menu_event = false;
  if (translate_menu_event(w.menu, menu_owner(w), xe, out, menu_event)) return true;
  if (menu_event) return false;
  // Keys typed while the menu holds the keyboard come to its popup: they are the window's.
  const bool menu_key = (xe.type == KeyPress || xe.type == KeyRelease) && w.menu.window != 0 &&
                        xe.xany.window == w.menu.window;
  if (xe.xany.window != w.window && !menu_key) return false;
  switch (xe.type) {
    case Expose: {
      const XExposeEvent& e = xe.xexpose;
      if (!w.captioned &&
          (e.x < w.frame_x || e.y < w.frame_y || e.x + e.width > w.frame_x + w.width * w.scale ||
           e.y + e.height > w.frame_y + w.height * w.scale))
        draw_frame(w);
      out.type = EventType::kExpose;
      const int x = e.x - w.frame_x, y = e.y - w.frame_y;
      out.rect = raster::intersect(
          raster::Rect{to_page(x, w.scale), to_page(y, w.scale), to_page_end(x + e.width, w.scale),
                       to_page_end(y + e.height, w.scale)},
          raster::Rect{0, 0, w.width, w.height});
      return !out.rect.empty();
    }
    case KeyPress:
      translate_key(xe.xkey, EventType::kKey, out);
      return true;
    case KeyRelease:
      if (repetition_follows(w, xe.xkey)) return false;
      translate_key(xe.xkey, EventType::kKeyRelease, out);
      return true;
    case FocusOut:
      // Keys let go while another window (or a grab) has the keyboard are never reported to
      // this one: they count as let go now.
      if (xe.xfocus.detail == NotifyInferior) return false;
      out.type = EventType::kFocusOut;
      return true;
    case ButtonPress:
    case ButtonRelease: {
      const XButtonEvent& b = xe.xbutton;
      const int x = to_page(b.x - w.frame_x, w.scale), y = to_page(b.y - w.frame_y, w.scale);
      if (b.button == 4 || b.button == 5) {
        if (xe.type != ButtonPress) return false;
        out.type = EventType::kWheel;
        out.wheel = b.button == 4 ? 1 : -1;
        place(out, w, x, y, b.x_root, b.y_root);
        return true;
      }
      if (xe.type == ButtonRelease && w.dragging) {
        w.dragging = false;
        return false;
      }
      if (!in_drawing_area(w, x, y)) {
        // The frame of a window without caption moves it, as a caption bar would.
        if (xe.type == ButtonPress && b.button == Button1 && !w.captioned) begin_move(w, b);
        // A right click there opens the window menu, as on a caption bar.
        if (xe.type == ButtonPress && b.button == Button3 && !w.captioned) {
          out.type = EventType::kMenuRequest;
          place(out, w, x, y, b.x_root, b.y_root);
          return true;
        }
        return false;
      }
      out.type = xe.type == ButtonPress ? EventType::kButtonPress : EventType::kButtonRelease;
      out.button = static_cast<int>(b.button);
      place(out, w, x, y, b.x_root, b.y_root);
      return out.button <= 3 || out.button == 8 || out.button == 9;
    }
    case MotionNotify: {
      const XMotionEvent& m = xe.xmotion;
      if (w.dragging) {
        XMoveWindow(w.display, w.window, m.x_root - w.drag_dx, m.y_root - w.drag_dy);
        return false;
      }
      const int x = to_page(m.x - w.frame_x, w.scale), y = to_page(m.y - w.frame_y, w.scale);
      if (!in_drawing_area(w, x, y)) return false;
      out.type = EventType::kMotion;
      place(out, w, x, y, m.x_root, m.y_root);
      return true;
    }
    case ClientMessage:
      if (xe.xclient.message_type == w.wm_protocols && xe.xclient.format == 32 &&
          static_cast<Atom>(xe.xclient.data.l[0]) == w.wm_delete_window) {
        out.type = EventType::kClose;
        return true;
      }
      return false;
    case PropertyNotify:
      return w.captioned && xe.xproperty.atom == w.net_frame_extents &&
             xe.xproperty.state == PropertyNewValue && read_frame_extents(w, out);
    case ConfigureNotify:
      w.window_x = xe.xconfigure.x;
      w.window_y = xe.xconfigure.y;
      return false;
    default:
      return false;
  }
}

}  // namespace

int connection_fd(BackendWindow* window) {
  X11Window* w = &own(window);
  return ConnectionNumber(w->display);
}

bool next_event(BackendWindow* window, Event& event) {
  X11Window* w = &own(window);
  while (!w->lost.load() && XPending(w->display) > 0) {
    if (w->lost.load()) break;
    XEvent xe;
    XNextEvent(w->display, &xe);
    if (xe.type == w->completion_type) {
      count_completion(*w);
      continue;
    }
    event = Event{};
    if (translate(*w, xe, event)) return true;
  }
  if (w->lost.load() && !w->lost_reported) {
    w->lost_reported = true;
    event = Event{};
    event.type = EventType::kLost;
    return true;
  }
  return false;
}

}  // namespace rastelle::display::x11
