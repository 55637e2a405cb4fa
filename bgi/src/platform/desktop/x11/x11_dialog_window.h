// What our own X11 dialogs share: a dialog window on a connection of its own, centred on the
// screen, black text in the server's "fixed" font on white, framed buttons; and the event
// helpers they all need. The message box and the file and print dialogs look alike this way.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace rastelle::desktop {

class DialogWindow {
 public:
  DialogWindow() = default;
  ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  // Connects to the display and loads the font. False when no display can be reached or no
  // font is found. The font's measures are known from here on.
  bool connect();
  // Maps a fixed-size dialog window titled title, centred on the screen. After connect().
  void create(const std::string& title, int width, int height);
  bool open(const std::string& title, int width, int height) {
    if (!connect()) return false;
    create(title, width, height);
    return true;
  }

  Display* display() const { return display_; }
  ::Window window() const { return window_; }
  // True once the connection to the display has been lost: the dialog then ends as cancelled.
  bool lost() const { return lost_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int line_height() const { return font_->ascent + font_->descent + 2; }
  int ascent() const { return font_->ascent; }
  int text_width(const std::string& text) const;

  // The next event, or false when the connection is lost.
  bool next_event(XEvent& event);
  // True for the window manager's close request (the window's close button).
  bool is_close_request(const XEvent& event) const;

  void clear();
  void text(int x, int y, const std::string& text, bool inverted = false);
  void fill(int x, int y, int width, int height, bool black);
  void frame(int x, int y, int width, int height);
  // A framed button, its label centred; pressed draws a second frame inside.
  void button(const XRectangle& r, const std::string& label, bool pressed);
  void flush();

 private:
  Display* display_ = nullptr;
  ::Window window_ = 0;
  GC gc_ = nullptr;
  XFontStruct* font_ = nullptr;
  bool font_loaded_ = false;
  bool lost_ = false;
  int width_ = 0, height_ = 0;
  Atom protocols_ = 0, delete_window_ = 0;
};

inline bool inside(const XRectangle& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

}  // namespace rastelle::desktop
