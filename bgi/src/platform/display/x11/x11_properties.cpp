/*
 * Turns a window's caption, class, size and role into properties on the X server, and reads list
 * properties back. set_top_level_properties drives the rest: it has the caption converted to two
 * encodings, then sends names, hints and protocols, using write_property32 for the process id and
 * dialog type. Nothing is kept between calls; callers supply the connection and window.
 */
#include "platform/display/x11/x11_properties.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "platform/raster/utf8.h"

namespace rastelle::display::x11 {

std::vector<long> read_property32(Display* d, ::Window w, Atom property, Atom type,
                                  long max_items) {
  Atom actual_type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::vector<long> items;
  // The length limit counts 32-bit units, so max_items passes unchanged; a longer property is cut
  // there without notice.
  if (XGetWindowProperty(d, w, property, 0, max_items, False, type, &actual_type, &format, &count,
                         &after, &data) != Success ||
      data == nullptr)
    return items;
  if (format == 32 && actual_type == type) {
    // Xlib stores format 32 items as longs, 8 bytes each on 64-bit Linux, so an int32_t pointer
    // would misread them.
    const auto* values = reinterpret_cast<const long*>(data);
    items.assign(values, values + count);
  }
  XFree(data);
  return items;
}

void write_property32(Display* d, ::Window w, Atom property, Atom type,
                      std::span<const long> items) {
  XChangeProperty(d, w, property, type, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(items.data()),
                  static_cast<int>(items.size()));
}

CaptionTexts caption_texts(const std::string& caption) {
  CaptionTexts texts;
  bool valid = true;
  for (std::size_t i = 0; i < caption.size() && valid;) {
    const Utf8Character c = decode_utf8(caption, i);
    // Length 0 marks undecodable bytes; it ends the loop, which could not advance, and the partial
    // latin1 is overwritten below.
    valid = c.length != 0;
    texts.latin1 += c.code <= 0xff ? static_cast<char>(c.code) : '?';
    i += c.length;
  }
  if (valid) {
    texts.utf8 = caption;
    return texts;
  }
  texts.utf8.clear();
  for (unsigned char c : caption) {
    if (c < 0x80) {
      texts.utf8 += static_cast<char>(c);
    } else {
      // Two bytes cover 0x80 to 0xff: 0xe9 becomes 0xc3 0xa9.
      texts.utf8 += static_cast<char>(0xc0 | (c >> 6));
      texts.utf8 += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  texts.latin1 = caption;
  return texts;
}

void set_top_level_properties(Display* d, ::Window w, const TopLevelProperties& properties) {
  const CaptionTexts names = caption_texts(properties.caption);
  XStoreName(d, w, names.latin1.c_str());
  XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False),
                  8, PropModeReplace, reinterpret_cast<const unsigned char*>(names.utf8.data()),
                  static_cast<int>(names.utf8.size()));

  XClassHint class_hint;
  char res_name[] = "rastelle";
  // XClassHint takes non-const char pointers, hence local copies that must outlive the
  // XSetClassHint call.
  std::string res_class = properties.res_class;
  class_hint.res_name = res_name;
  class_hint.res_class = res_class.data();
  XSetClassHint(d, w, &class_hint);

  XWMHints wm_hints{};
  wm_hints.flags = InputHint | StateHint;
  wm_hints.input = True;
  wm_hints.initial_state = NormalState;
  XSetWMHints(d, w, &wm_hints);

  // Not resizable: the smallest and the largest size are the size.
  XSizeHints size{};
  size.flags = PPosition | USPosition | PMinSize | PMaxSize | PWinGravity;
  size.x = properties.x;
  size.y = properties.y;
  size.min_width = size.max_width = properties.width;
  size.min_height = size.max_height = properties.height;
  // With this gravity the position refers to the top left corner of the window manager's frame.
  size.win_gravity = NorthWestGravity;
  XSetWMNormalHints(d, w, &size);

  // Without this protocol, closing the window would typically make the window manager cut the
  // whole connection.
  Atom delete_window = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w, &delete_window, 1);

  const long pid[] = {static_cast<long>(getpid())};
  write_property32(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, pid);

  if (properties.dialog) {
    const long dialog[] = {static_cast<long>(XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False))};
    write_property32(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, dialog);
  }
}

}  // namespace rastelle::display::x11
