/*
 * Shows the file dialog and turns keys, clicks and the wheel into calls on a FileDialogState,
 * which holds the folder, entries, selection and typed name. The view keeps only what belongs to
 * the screen: the layout, the first visible row, the pressed buttons and the last click. Input
 * changes the state first and then redraws the whole window from it. Return, the accept button and
 * a double click on a file meet in accept(), which either confirms the dialog or leaves it open.
 */
#include "platform/desktop/x11/x11_file_dialog.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/desktop/file_dialog_state.h"
#include "platform/desktop/x11/x11_dialog_window.h"

namespace rastelle::desktop {
namespace {

constexpr int kWidth = 520;
constexpr int kMargin = 12;
constexpr int kListRows = 14;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr Time kDoubleClickTime = 400;  // milliseconds between the clicks of a double click

// The longest tail of text that fits in width pixels, with "..." in front when cut.
std::string fit_tail(const DialogWindow& w, const std::string& text, int width) {
  if (w.text_width(text) <= width) return text;
  // Cuts one more byte from the front each time until the rest fits. The loop ends before the text
  // is used up, so a result always keeps at least one byte behind the dots; if even that is too
  // wide, the result is empty.
  for (std::size_t cut = 1; cut < text.size(); ++cut) {
    const std::string tail = "..." + text.substr(cut);
    if (w.text_width(tail) <= width) return tail;
  }
  return "";
}

// Holds references only, so the window, state and request must outlive it. The window must be
// connected first, because the constructor measures text.
class FileDialogView final : public DialogContent {
 public:
  // Stacks the parts from top to bottom by the font's line height. With a line of 15 the list
  // starts at 33 and is 214 high, the name field starts at 259, the type and status baselines are
  // 297 and 316, the buttons start at 328 and the height is 366. The *_y_ members are text
  // baselines, while the rectangles hold tops.
  FileDialogView(DialogWindow& window, FileDialogState& state, const FileDialogRequest& request)
      : w_(window), state_(state), request_(request) {
    const int line = w_.line_height();
    list_ = {kMargin, static_cast<short>(kMargin + line + 6),
             static_cast<unsigned short>(kWidth - 2 * kMargin),
             static_cast<unsigned short>(kListRows * line + 4)};
    const int below = list_.y + list_.height + 10;
    name_label_y_ = below + line;
    field_ = {static_cast<short>(kMargin + w_.text_width("File name: ") + 4),
              static_cast<short>(below + 2),
              static_cast<unsigned short>(kWidth - kMargin -
                                          (kMargin + w_.text_width("File name: ") + 4)),
              static_cast<unsigned short>(line + 4)};
    type_y_ = field_.y + field_.height + line + 4;
    status_y_ = type_y_ + line + 4;
    const int buttons_y = status_y_ + 12;
    cancel_ = {static_cast<short>(kWidth - kMargin - kButtonWidth), static_cast<short>(buttons_y),
               kButtonWidth, kButtonHeight};
    ok_ = {static_cast<short>(cancel_.x - 10 - kButtonWidth), static_cast<short>(buttons_y),
           kButtonWidth, kButtonHeight};
    height_ = buttons_y + kButtonHeight + kMargin;
  }

  int height() const { return height_; }

  // The path chosen, once the dialog was confirmed.
  const std::string& chosen() const { return state_.chosen(); }

  Reply key(XKeyEvent& event) override {
    char text[32];
    KeySym key = NoSymbol;
    // Yields both the key symbol, used for the special keys, and n bytes of text without a
    // terminating zero.
    const int n = XLookupString(&event, text, sizeof text, &key, nullptr);
    switch (key) {
      case XK_Escape:
        return Reply::kCancelled;
      case XK_Return:
      case XK_KP_Enter:
        return accept();
      case XK_Up:
        state_.move(-1);
        break;
      case XK_Down:
        state_.move(1);
        break;
      case XK_Prior:
        state_.move(-kListRows);
        break;
      case XK_Next:
        state_.move(kListRows);
        break;
      case XK_BackSpace:
        state_.backspace();
        break;
      default: {
        std::string typed;
        // Drops control characters, so Ctrl with a letter types nothing. The cast keeps bytes from
        // 0x80 up, which would be negative, and so below 0x20, where char is signed.
        for (int i = 0; i < n; ++i)
          if (static_cast<unsigned char>(text[i]) >= 0x20 && text[i] != 0x7F) typed += text[i];
        if (typed.empty()) return Reply::kOpen;
        state_.type(typed);
      }
    }
    keep_selection_visible();
    draw();
    return Reply::kOpen;
  }

  // The wheel scrolls without touching the selection. A button only records that it was pressed
  // here; release decides whether it counts.
  Reply press(const XButtonEvent& b) override {
    if (b.button == Button4 || b.button == Button5) {
      // The top row at which the list's end is just in view: 20 entries give 6, and 14 or fewer
      // give 0, which stops scrolling.
      const int last_top = std::max(0, static_cast<int>(state_.entries().size()) - kListRows);
      top_ = std::clamp(top_ + (b.button == Button4 ? -3 : 3), 0, last_top);
      draw();
      return Reply::kOpen;
    }
    if (b.button != Button1) return Reply::kOpen;
    pressed_ok_ = inside(ok_, b.x, b.y);
    pressed_cancel_ = inside(cancel_, b.x, b.y);
    if (inside(list_, b.x, b.y)) {
      // The rows start 2 pixels below the frame's top. With the list at 33 and a line of 15, a
      // click at y 70 gives (70 - 33 - 2) / 15 = 2, the third visible row.
      const int index = top_ + (b.y - list_.y - 2) / w_.line_height();
      if (index < static_cast<int>(state_.entries().size())) {
        // Both clicks must hit the same entry, less than 400 ms apart by the event times.
        const bool twice = index == last_click_ && b.time - last_click_time_ < kDoubleClickTime;
        state_.select(index);
        last_click_ = index;
        last_click_time_ = b.time;
        if (twice) {
          // Forgotten after a double click, so that a quick third click does not count as another
          // one.
          last_click_ = -1;
          // Copied, so the name stays valid whatever enter() does to the list.
          const FolderEntry entry = state_.entries()[index];
          if (entry.folder) {
            top_ = 0;
            // The root already ends in a slash: "/" and "usr" give "/usr", while "/usr" and "lib"
            // give "/usr/lib".
            state_.enter(state_.folder() + (state_.folder() == "/" ? "" : "/") + entry.name);
          } else {
            return accept();
          }
        }
      }
    }
    draw();
    return Reply::kOpen;
  }

  Reply release(const XButtonEvent& b) override {
    if (b.button != Button1) return Reply::kOpen;
    // A button counts only if the pointer is still on it when released, so dragging off it takes
    // the press back.
    const bool ok = pressed_ok_ && inside(ok_, b.x, b.y);
    const bool cancel = pressed_cancel_ && inside(cancel_, b.x, b.y);
    // Cleared before accept(), whose redraw would otherwise still show the button pressed.
    pressed_ok_ = pressed_cancel_ = false;
    if (cancel) return Reply::kCancelled;
    if (ok) return accept();
    draw();
    return Reply::kOpen;
  }

  void draw() override {
    const int line = w_.line_height();
    const int ascent = w_.ascent();
    w_.clear();
    const std::string look_in = "Look in: ";
    w_.text(kMargin, kMargin + ascent, look_in);
    w_.text(kMargin + w_.text_width(look_in), kMargin + ascent,
            fit_tail(w_, state_.folder(), kWidth - 2 * kMargin - w_.text_width(look_in)));
    w_.frame(list_.x, list_.y, list_.width, list_.height);
    const auto& entries = state_.entries();
    for (int row = 0; row < kListRows && top_ + row < static_cast<int>(entries.size()); ++row) {
      const int index = top_ + row;
      const int y = list_.y + 2 + row * line;
      const bool selected = index == state_.selected();
      // Starts 2 pixels in and is 3 narrower than the list, which leaves a white pixel between the
      // bar and the frame on either side.
      if (selected) w_.fill(list_.x + 2, y, list_.width - 3, line, true);
      const std::string label = entries[index].name + (entries[index].folder ? "/" : "");
      w_.text(list_.x + 6, y + ascent + 1, fit_tail(w_, label, list_.width - 12), selected);
    }
    w_.text(kMargin, name_label_y_, "File name:");
    w_.frame(field_.x, field_.y, field_.width, field_.height);
    // Showing the tail keeps the end of a long name, where typing goes on, in view with the caret
    // right behind it.
    const std::string shown = fit_tail(w_, state_.name(), field_.width - 12);
    w_.text(field_.x + 4, field_.y + 2 + ascent, shown);
    const int caret = field_.x + 4 + w_.text_width(shown);
    w_.fill(caret + 1, field_.y + 3, 1, line - 2, true);
    w_.text(kMargin, type_y_, "Files of type: " + request_.filter_name);
    w_.text(kMargin, status_y_, state_.status());
    w_.button(ok_, accept_button_text(request_.kind), pressed_ok_);
    w_.button(cancel_, "Cancel", pressed_cancel_);
    w_.flush();
  }

 private:
  // Any outcome other than kChosen keeps the dialog open. The list is then shown from its first
  // row, and the redraw brings up the state's current status text.
  Reply accept() {
    if (state_.accept() == FileDialogState::Outcome::kChosen) return Reply::kConfirmed;
    top_ = 0;
    draw();
    return Reply::kOpen;
  }

  // Scrolls just far enough: with top_ 0, selecting entry 14 moves top_ to 1, so rows 1 to 14
  // show. A negative index means no selection and leaves the list where it is.
  void keep_selection_visible() {
    const int s = state_.selected();
    if (s < 0) return;
    if (s < top_) top_ = s;
    if (s >= top_ + kListRows) top_ = s - kListRows + 1;
  }

  DialogWindow& w_;
  FileDialogState& state_;
  const FileDialogRequest& request_;
  XRectangle list_{}, field_{}, ok_{}, cancel_{};
  int name_label_y_ = 0, type_y_ = 0, status_y_ = 0, height_ = 0;
  int top_ = 0;
  bool pressed_ok_ = false, pressed_cancel_ = false;
  int last_click_ = -1;
  Time last_click_time_ = 0;
};

// Falls back to the root when the working folder cannot be read, so the dialog still has a folder
// to start in.
std::string working_folder() {
  std::vector<char> buffer(PATH_MAX + 1);
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return "/";
  return buffer.data();
}

}  // namespace

// The order is needed: the view measures the connected window's font, and create takes its height
// from the view. An unreachable display and a cancelled dialog both give nullopt, so the caller
// cannot tell them apart.
std::optional<std::string> show_x11_file_dialog(const FileDialogRequest& request) {
  FileDialogState state(request, working_folder());
  DialogWindow window;
  if (!window.connect()) return std::nullopt;
  FileDialogView view(window, state, request);  // lays itself out by the font's measures
  window.create(request.title, "Rastelle-dialog", kWidth, view.height());
  if (window.run(view) != DialogContent::Reply::kConfirmed) return std::nullopt;
  return view.chosen();
}

}  // namespace rastelle::desktop
