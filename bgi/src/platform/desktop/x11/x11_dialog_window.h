// The one dialog window of our own X11 dialogs (the message box, the file and print dialogs): a
// connection of its own, set up once here (a server that does not answer is given up on, a
// lost connection ends the dialog as cancelled), a fixed-size window centred on the screen,
// and one event loop that hands the dialog's content its exposures, keys and button events,
// waiting through the calling window thread's modal pump so that its window goes on
// repainting. The helpers draw black text in the server's "fixed" font on white and framed
// buttons, so that the dialogs look alike.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

namespace rastelle::desktop {

// What a dialog shows and does: DialogWindow::run draws it on every exposure and hands it every
// key and button event; each handler says whether the dialog goes on.
class DialogContent {
 public:
  enum class Reply { kOpen, kConfirmed, kCancelled };
  virtual void draw() = 0;
  virtual Reply key(XKeyEvent& event) = 0;
  virtual Reply press(const XButtonEvent& event) = 0;
  virtual Reply release(const XButtonEvent& event) = 0;
  // The window's close button; a dialog that must be answered stays open (kOpen).
  virtual Reply close() { return Reply::kCancelled; }

 protected:
  ~DialogContent() = default;
};

class DialogWindow {
 public:
  DialogWindow() = default;
  ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  // Connects to the display and loads the font. False when no display can be reached (or it
  // does not answer) or no font is found. The font's measures are known from here on.
  bool connect();
  // Maps a fixed-size dialog window titled `title` (WM_CLASS "rastelle", res_class), centred on
  // the screen. After connect().
  void create(const std::string& title, const char* res_class, int width, int height);

  // Runs the dialog until it is answered. The close button asks the content; a destroyed
  // window, a lost connection and a window being closed under the dialog (the modal pump gives
  // up) cancel.
  DialogContent::Reply run(DialogContent& content);

  Display* display() const { return display_; }
  ::Window window() const { return window_; }
  Visual* visual() const { return DefaultVisual(display_, DefaultScreen(display_)); }
  int width() const { return width_; }
  int height() const { return height_; }
  int line_height() const { return font_->ascent + font_->descent + 2; }
  int ascent() const { return font_->ascent; }
  int text_width(const std::string& text) const;

  void clear();
  void text(int x, int y, const std::string& text, bool inverted = false);
  void fill(int x, int y, int width, int height, bool black);
  void frame(int x, int y, int width, int height);
  // A framed button, its label centred; pressed draws a second frame inside.
  void button(const XRectangle& r, const std::string& label, bool pressed);
  // Puts a picture of 0x00RRGGBB pixels (rows `stride` pixels apart) at the window's top-left,
  // in the window's visual (black or white for each pixel where it has no true colours).
  void picture(const std::uint32_t* pixels, int stride, int width, int height);
  void flush();

 private:
  // The next event, or false when the connection is lost or the modal pump gives up.
  bool next_event(XEvent& event);
  bool is_close_request(const XEvent& event) const;  // the close button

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
