#include "platform/desktop/x11/x11_message_box.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/desktop/x11/x11_dialog_window.h"

namespace rastelle::desktop {
namespace {

constexpr int kMargin = 20;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 12;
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

// The text over a row of buttons. Return and space choose the button with the keyboard (the
// default one at first), Tab and the arrows move the keyboard along the row, a letter chooses
// the button whose label starts with it, Escape and the close button the cancel button (none:
// they do nothing).
class MessageBoxContent final : public DialogContent {
 public:
  MessageBoxContent(DialogWindow& window, const MessageQuestion& question)
      : w_(window), lines_(wrap(question.text)), labels_(question.buttons) {
    const int count = static_cast<int>(labels_.size());
    cancel_ = question.cancel_button < count ? question.cancel_button : -1;
    focused_ = question.default_button >= 0 && question.default_button < count
                   ? question.default_button
                   : 0;
    int text_width = 0;
    for (const std::string& line : lines_)
      text_width = std::max(text_width, w_.text_width(line));
    const int row_width = count * kButtonWidth + (count - 1) * kButtonGap;
    width_ = std::max({240, text_width + 2 * kMargin, row_width + 2 * kMargin});
    height_ = kMargin + static_cast<int>(lines_.size()) * w_.line_height() + kMargin +
              kButtonHeight + kMargin;
    for (int i = 0; i < count; ++i)
      buttons_.push_back(XRectangle{
          static_cast<short>((width_ - row_width) / 2 + i * (kButtonWidth + kButtonGap)),
          static_cast<short>(height_ - kMargin - kButtonHeight), kButtonWidth, kButtonHeight});
  }

  int width() const { return width_; }
  int height() const { return height_; }
  // The button chosen; when the box went away unanswered, as the cancel button (the default one
  // when the box has none), so that the program goes on.
  int chosen() const { return chosen_ >= 0 ? chosen_ : cancel_ >= 0 ? cancel_ : focused_; }

  void draw() override {
    w_.clear();
    int y = kMargin + w_.ascent();
    for (const std::string& line : lines_) {
      w_.text(kMargin, y, line);
      y += w_.line_height();
    }
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
      const XRectangle& r = buttons_[i];
      const int n = static_cast<int>(i);
      w_.button(r, labels_[i], n == pressed_);
      // The button with the keyboard has a frame more.
      if (n == focused_) {
        const int inset = n == pressed_ ? 2 : 1;
        w_.frame(r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset);
      }
    }
    w_.flush();
  }

  Reply key(XKeyEvent& event) override {
    const KeySym key = XLookupKeysym(&event, 0);
    const int count = static_cast<int>(labels_.size());
    if (key == XK_Return || key == XK_KP_Enter || key == XK_space) return choose(focused_);
    if (key == XK_Escape) return choose(cancel_);
    if (key == XK_Tab || key == XK_Right || key == XK_ISO_Left_Tab || key == XK_Left) {
      const bool back = key == XK_ISO_Left_Tab || key == XK_Left ||
                        (key == XK_Tab && (event.state & ShiftMask) != 0);
      focused_ = (focused_ + (back ? count - 1 : 1)) % count;
      draw();
      return Reply::kOpen;
    }
    return choose(button_of_letter(key));
  }

  Reply press(const XButtonEvent& event) override {
    pressed_ = event.button == Button1 ? button_at(event.x, event.y) : -1;
    draw();
    return Reply::kOpen;
  }

  Reply release(const XButtonEvent& event) override {
    const int released = pressed_ >= 0 && pressed_ == button_at(event.x, event.y) ? pressed_ : -1;
    pressed_ = -1;
    draw();
    return choose(released);
  }

  Reply close() override { return choose(cancel_); }

 private:
  Reply choose(int button) {
    if (button < 0) return Reply::kOpen;
    chosen_ = button;
    return Reply::kConfirmed;
  }

  int button_at(int x, int y) const {
    for (std::size_t i = 0; i < buttons_.size(); ++i)
      if (inside(buttons_[i], x, y)) return static_cast<int>(i);
    return -1;
  }

  // The button whose label starts with the letter typed, or -1.
  int button_of_letter(KeySym key) const {
    if (key > 0x7f || !std::isalpha(static_cast<int>(key))) return -1;
    for (std::size_t i = 0; i < labels_.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(labels_[i][0])) ==
          std::tolower(static_cast<int>(key)))
        return static_cast<int>(i);
    return -1;
  }

  DialogWindow& w_;
  std::vector<std::string> lines_;
  std::vector<std::string> labels_;
  std::vector<XRectangle> buttons_;
  int width_ = 0, height_ = 0;
  int focused_ = 0;   // the button that Return and space choose
  int pressed_ = -1;  // the button the pointer went down on
  int cancel_ = -1;
  int chosen_ = -1;
};

}  // namespace

int ask_x11_message_box(const MessageQuestion& question) {
  if (question.buttons.empty()) return -1;
  DialogWindow window;
  if (!window.connect()) return -1;
  MessageBoxContent content(window, question);  // lays itself out by the font's measures
  window.create(question.title, "Rastelle-message", content.width(), content.height());
  window.run(content);
  return content.chosen();
}

}  // namespace rastelle::desktop
