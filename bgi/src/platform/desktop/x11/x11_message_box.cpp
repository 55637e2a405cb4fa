#include "platform/desktop/x11/x11_message_box.h"

#include <X11/keysym.h>

#include <algorithm>
#include <vector>

#include "platform/desktop/x11/x11_dialog_window.h"

namespace rastelle::desktop {
namespace {

constexpr int kMargin = 20;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr std::size_t kWrapColumn = 72;

// The text in lines of at most kWrapColumn characters, broken at spaces where possible.
std::vector<std::string> wrap(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t newline = text.find('\n', start);
    std::string paragraph =
        text.substr(start, newline == std::string::npos ? std::string::npos : newline - start);
    while (paragraph.size() > kWrapColumn) {
      std::size_t cut = paragraph.rfind(' ', kWrapColumn);
      if (cut == std::string::npos || cut == 0) cut = kWrapColumn;
      lines.push_back(paragraph.substr(0, cut));
      paragraph.erase(0, paragraph[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(paragraph);
    if (newline == std::string::npos) break;
    start = newline + 1;
  }
  return lines;
}

class MessageBoxContent final : public DialogContent {
 public:
  MessageBoxContent(DialogWindow& window, const std::string& text)
      : w_(window), lines_(wrap(text)) {
    int text_width = 0;
    for (const std::string& line : lines_)
      text_width = std::max(text_width, w_.text_width(line));
    width_ = std::max(240, text_width + 2 * kMargin);
    height_ = kMargin + static_cast<int>(lines_.size()) * w_.line_height() + kMargin +
              kButtonHeight + kMargin;
    button_ = XRectangle{static_cast<short>((width_ - kButtonWidth) / 2),
                         static_cast<short>(height_ - kMargin - kButtonHeight), kButtonWidth,
                         kButtonHeight};
  }

  int width() const { return width_; }
  int height() const { return height_; }

  void draw() override {
    w_.clear();
    int y = kMargin + w_.ascent();
    for (const std::string& line : lines_) {
      w_.text(kMargin, y, line);
      y += w_.line_height();
    }
    w_.button(button_, "OK", pressed_);
    w_.flush();
  }

  Reply key(XKeyEvent& event) override {
    const KeySym key = XLookupKeysym(&event, 0);
    const bool closes =
        key == XK_Return || key == XK_KP_Enter || key == XK_Escape || key == XK_space;
    return closes ? Reply::kConfirmed : Reply::kOpen;
  }

  Reply press(const XButtonEvent& event) override {
    pressed_ = event.button == Button1 && inside(button_, event.x, event.y);
    draw();
    return Reply::kOpen;
  }

  Reply release(const XButtonEvent& event) override {
    const bool done = pressed_ && inside(button_, event.x, event.y);
    pressed_ = false;
    draw();
    return done ? Reply::kConfirmed : Reply::kOpen;
  }

 private:
  DialogWindow& w_;
  std::vector<std::string> lines_;
  int width_ = 0, height_ = 0;
  XRectangle button_{};
  bool pressed_ = false;
};

}  // namespace

bool show_x11_message_box(const std::string& title, const std::string& text) {
  DialogWindow window;
  if (!window.connect()) return false;
  MessageBoxContent content(window, text);  // lays itself out by the font's measures
  window.create(title, "Rastelle-message", content.width(), content.height());
  window.run(content);
  return true;
}

}  // namespace rastelle::desktop
