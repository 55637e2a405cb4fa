// Our own print dialog for X11: the printers in a list, the PDF entry with its file path, a line
// for a question about that file, OK and Cancel. Keyboard: Up/Down/Home/End choose, typing edits
// the path of the PDF entry, Return confirms, Escape cancels. Mouse: a click chooses, a double
// click confirms. Drawn with cairo.
#include "platform/desktop/x11/x11_print_dialog.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/desktop/x11/x11_dialog_window.h"

namespace rastelle::desktop {
namespace {

constexpr int kWidth = 480;
constexpr int kMargin = 16;
constexpr int kRowHeight = 24;
constexpr int kVisibleRows = 8;
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 28;
constexpr int kListTop = 40;
constexpr int kListHeight = kVisibleRows * kRowHeight;
// The rows below the list are stacked from the constants above them: the list ends at 40 + 192 =
// 232, the field starts at 246, the status line at 278 and the buttons at 302, which makes the
// window 346 high. A change of one height moves everything under it.
constexpr int kFieldTop = kListTop + kListHeight + 14;
constexpr int kFieldHeight = 26;
constexpr int kStatusTop = kFieldTop + kFieldHeight + 6;  // a question about the PDF file
constexpr int kStatusHeight = 18;
constexpr int kButtonTop = kStatusTop + kStatusHeight + 6;
constexpr int kHeight = kButtonTop + kButtonHeight + kMargin;
constexpr int kOkLeft = kWidth - kMargin - 2 * kButtonWidth - 10;
constexpr int kCancelLeft = kWidth - kMargin - kButtonWidth;
constexpr std::chrono::milliseconds kDoubleClick{400};

const char kPdfEntry[] = "Save as PDF file\u2026";

// What the drawing and the event functions share. The window and the model belong to the caller;
// the surface is released by PrintDialogContent.
struct Dialog {
  DialogWindow* window = nullptr;
  cairo_surface_t* surface = nullptr;
  PrintDialogModel* model = nullptr;
  int first_row = 0;  // the entry in the list's top row
  int pressed = 0;    // 1 OK, 2 Cancel while the button is held
  // Time and entry of the last left click in the list, compared with the next one to recognise a
  // double click; -1 matches no entry.
  std::chrono::steady_clock::time_point last_click{};
  int last_click_row = -1;
  std::string status;     // the question or refusal about the PDF file's path
  std::string confirmed;  // the path whose replacement was asked about
};

// One more than the printers, for the PDF entry at the end, so the count is at least 1 even
// without printers.
int entry_count(const Dialog& d) {
  return static_cast<int>(d.model->destinations.size()) + 1;
}

bool pdf_selected(const Dialog& d) {
  return d.model->selected == entry_count(d) - 1;
}

std::string entry_text(const Dialog& d, int i) {
  const auto& dests = d.model->destinations;
  if (i >= static_cast<int>(dests.size())) return kPdfEntry;
  std::string text = dests[i].name;
  // A description that only repeats the name is left out. A default printer "laser" described as
  // "Hall" reads "laser  (Hall)  — default".
  if (!dests[i].description.empty() && dests[i].description != dests[i].name)
    text += "  (" + dests[i].description + ")";
  if (dests[i].is_default) text += "  \u2014 default";
  return text;
}

// Scrolls just far enough to show the chosen entry: with entry 10 chosen and first_row 0,
// first_row becomes 10 - 8 + 1 = 3, so that entry 10 stands in the bottom row.
void keep_visible(Dialog& d) {
  const int s = d.model->selected;
  if (s < d.first_row) d.first_row = s;
  if (s >= d.first_row + kVisibleRows) d.first_row = s - kVisibleRows + 1;
}

// y is the baseline of the text, not its top, hence the offsets such as top + 17 in the callers.
void text_at(cairo_t* cr, double x, double y, const std::string& text) {
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void button(cairo_t* cr, int left, const char* label, bool pressed) {
  cairo_set_source_rgb(cr, pressed ? 0.75 : 0.88, pressed ? 0.75 : 0.88, pressed ? 0.75 : 0.88);
  cairo_rectangle(cr, left, kButtonTop, kButtonWidth, kButtonHeight);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_text_extents_t e;
  cairo_text_extents(cr, label, &e);
  cairo_set_source_rgb(cr, 0, 0, 0);
  text_at(cr, left + (kButtonWidth - e.x_advance) / 2, kButtonTop + 19, label);
}

// Paints the whole dialog anew from the state in d, so handlers only change fields and call this
// afterwards.
void draw(Dialog& d) {
  cairo_t* cr = cairo_create(d.surface);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  text_at(cr, kMargin, 26, "Print to:");

  // The list.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, kMargin, kListTop, kWidth - 2 * kMargin, kListHeight);
  cairo_fill(cr);
  for (int row = 0; row < kVisibleRows; ++row) {
    const int i = d.first_row + row;
    if (i >= entry_count(d)) break;
    const int top = kListTop + row * kRowHeight;
    if (i == d.model->selected) {
      cairo_set_source_rgb(cr, 0.2, 0.4, 0.75);
      cairo_rectangle(cr, kMargin, top, kWidth - 2 * kMargin, kRowHeight);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 1, 1, 1);
    } else {
      cairo_set_source_rgb(cr, 0, 0, 0);
    }
    // The clip cuts a long entry off at the list's edge; the save and restore around it keep it
    // from applying to the next rows.
    cairo_save(cr);
    cairo_rectangle(cr, kMargin, top, kWidth - 2 * kMargin - 4, kRowHeight);
    cairo_clip(cr);
    text_at(cr, kMargin + 6, top + 17, entry_text(d, i));
    cairo_restore(cr);
  }
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_set_line_width(cr, 1);
  // The half pixels put the one-pixel line on pixel centres; on whole coordinates cairo would
  // spread it over two pixels.
  cairo_rectangle(cr, kMargin + 0.5, kListTop + 0.5, kWidth - 2 * kMargin - 1, kListHeight - 1);
  cairo_stroke(cr);

  // The PDF file's path: editable while the PDF entry is chosen.
  const bool editing = pdf_selected(d);
  cairo_set_source_rgb(cr, editing ? 0 : 0.55, editing ? 0 : 0.55, editing ? 0 : 0.55);
  text_at(cr, kMargin, kFieldTop + 18, "File:");
  const int field_left = kMargin + 44;
  const int field_width = kWidth - kMargin - field_left;
  cairo_set_source_rgb(cr, editing ? 1 : 0.94, editing ? 1 : 0.94, editing ? 1 : 0.94);
  cairo_rectangle(cr, field_left, kFieldTop, field_width, kFieldHeight);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_rectangle(cr, field_left + 2, kFieldTop, field_width - 4, kFieldHeight);
  cairo_clip(cr);
  std::string shown = d.model->pdf_path;
  cairo_text_extents_t e;
  cairo_text_extents(cr, shown.c_str(), &e);
  // The end of a long path stays in view, where the typing happens.
  const double shift = std::max(0.0, e.x_advance - (field_width - 16));
  cairo_set_source_rgb(cr, editing ? 0 : 0.55, editing ? 0 : 0.55, editing ? 0 : 0.55);
  text_at(cr, field_left + 6 - shift, kFieldTop + 18, shown);
  if (editing) {
    const double caret = field_left + 6 - shift + e.x_advance + 1;
    cairo_move_to(cr, caret + 0.5, kFieldTop + 5);
    cairo_line_to(cr, caret + 0.5, kFieldTop + kFieldHeight - 5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);

  cairo_set_source_rgb(cr, 0.6, 0, 0);
  cairo_save(cr);
  cairo_rectangle(cr, kMargin, kStatusTop, kWidth - 2 * kMargin, kStatusHeight);
  cairo_clip(cr);
  text_at(cr, kMargin, kStatusTop + 14, d.status);
  cairo_restore(cr);

  button(cr, kOkLeft, kPrintButtonText, d.pressed == 1);
  button(cr, kCancelLeft, "Cancel", d.pressed == 2);
  cairo_destroy(cr);
  // Cairo must finish its pending drawing before the pixels are read directly from the surface's
  // memory below.
  cairo_surface_flush(d.surface);
  // Drawn in our memory and put on the window, so that cairo keeps nothing of the dialog's
  // connection (an xlib surface would leave its fonts' records behind when the dialog closes).
  d.window->picture(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(d.surface)),
                    cairo_image_surface_get_stride(d.surface) / 4, kWidth, kHeight);
  d.window->flush();
}

// Returns the numbers that Dialog::pressed uses, 0 for no button. The right and lower edges do not
// belong to a button: OK covers x 274 to 363, and the gap up to 373 gives 0.
int button_at(int x, int y) {
  if (y < kButtonTop || y >= kButtonTop + kButtonHeight) return 0;
  if (x >= kOkLeft && x < kOkLeft + kButtonWidth) return 1;
  if (x >= kCancelLeft && x < kCancelLeft + kButtonWidth) return 2;
  return 0;
}

int row_at(const Dialog& d, int x, int y) {
  if (x < kMargin || x >= kWidth - kMargin || y < kListTop || y >= kListTop + kListHeight)
    return -1;
  // With first_row 3, a click at y 100 is in row (100 - 40) / 24 = 2, thus entry 5. Empty rows
  // under a short list give -1.
  const int i = d.first_row + (y - kListTop) / kRowHeight;
  return i < entry_count(d) ? i : -1;
}

// Drops the last UTF-8 character of the path.
void erase_last_character(std::string& text) {
  // Continuation bytes (10xxxxxx) are dropped until the byte that starts the character has gone
  // too: for C3 A9 both go in one call. An empty path stays empty.
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.back());
    text.pop_back();
    if ((c & 0xc0) != 0x80) break;
  }
}

using Outcome = DialogContent::Reply;

// A confirmation with the PDF file chosen goes through only when its path can be written now;
// otherwise the dialog stays open with the question.
Outcome checked(Dialog& d, Outcome outcome) {
  // Printers, cancellations and events that leave the dialog open pass unchanged; only the PDF
  // entry has a path to check.
  if (outcome != Outcome::kConfirmed || !pdf_selected(d)) return outcome;
  d.status = pdf_path_question(d.model->pdf_path, d.confirmed);
  return d.status.empty() ? outcome : Outcome::kOpen;
}

Outcome on_key(Dialog& d, XKeyEvent& key) {
  char text[16];
  KeySym sym = NoSymbol;
  const int n = XLookupString(&key, text, sizeof text, &sym, nullptr);
  // Any other key takes the question away; for Return it is left to checked, which sets it again
  // when the PDF entry is chosen.
  if (sym != XK_Return && sym != XK_KP_Enter) d.status.clear();
  const int last = entry_count(d) - 1;
  switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
      return Outcome::kConfirmed;
    case XK_Escape:
      return Outcome::kCancelled;
    case XK_Up:
    case XK_KP_Up:
      d.model->selected = std::max(0, d.model->selected - 1);
      break;
    case XK_Down:
    case XK_KP_Down:
      d.model->selected = std::min(last, d.model->selected + 1);
      break;
    case XK_Home:
      d.model->selected = 0;
      break;
    case XK_End:
      d.model->selected = last;
      break;
    case XK_BackSpace:
      if (pdf_selected(d)) erase_last_character(d.model->pdf_path);
      break;
    default:
      // Typed characters go into the path (Latin-1 from the keyboard, kept as UTF-8).
      if (pdf_selected(d) && n > 0 && d.model->pdf_path.size() < 4096) {
        for (int i = 0; i < n; ++i) {
          const auto c = static_cast<unsigned char>(text[i]);
          // Control characters, such as those from Tab or Ctrl with a letter, never enter the
          // path.
          if (c < 0x20 || c == 0x7f) continue;
          if (c < 0x80) {
            d.model->pdf_path += static_cast<char>(c);
          } else {
            // A Latin-1 character from 0x80 up becomes two bytes: 0xE9 gives 0xC0 | 3 = 0xC3 and
            // 0x80 | 0x29 = 0xA9.
            d.model->pdf_path += static_cast<char>(0xc0 | (c >> 6));
            d.model->pdf_path += static_cast<char>(0x80 | (c & 0x3f));
          }
        }
      }
      break;
  }
  keep_visible(d);
  return Outcome::kOpen;
}

// Connects the dialog window's events to the functions above. A handler changes the state, lets
// checked turn a confirmation into a question, and draws last, so that a new question is visible
// at once.
class PrintDialogContent final : public DialogContent {
 public:
  PrintDialogContent(DialogWindow& window, PrintDialogModel& model) {
    d_.window = &window;
    d_.model = &model;
    // The model must be set before this, as entry_count reads it. An index out of range, for
    // example of a printer that is no longer listed, is brought to the nearest entry.
    model.selected = std::clamp(model.selected, 0, entry_count(d_) - 1);
    keep_visible(d_);
  }
  ~PrintDialogContent() {
    if (d_.surface != nullptr) cairo_surface_destroy(d_.surface);
  }
  // A copy would destroy the same surface a second time.
  PrintDialogContent(const PrintDialogContent&) = delete;
  PrintDialogContent& operator=(const PrintDialogContent&) = delete;

  // What cairo draws on; false when there is no memory for it.
  bool make_surface() {
    d_.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    return cairo_surface_status(d_.surface) == CAIRO_STATUS_SUCCESS;
  }

  // The qualified name reaches the free function; a plain draw would find this method.
  void draw() override { rastelle::desktop::draw(d_); }

  Reply key(XKeyEvent& event) override {
    const Reply reply = checked(d_, on_key(d_, event));
    draw();
    return reply;
  }

  Reply press(const XButtonEvent& event) override {
    Reply reply = Reply::kOpen;
    if (event.button == Button1) {
      d_.pressed = button_at(event.x, event.y);
      const int row = row_at(d_, event.x, event.y);
      if (row >= 0) {
        const auto now = std::chrono::steady_clock::now();
        // Compared before the click is recorded below. The same entry must be hit twice within 400
        // ms; two quick clicks on different entries only move the choice.
        if (row == d_.last_click_row && now - d_.last_click < kDoubleClick)
          reply = Reply::kConfirmed;
        // The choice is stored before checked runs, because checked looks at the chosen entry to
        // decide whether the path matters.
        d_.model->selected = row;
        d_.last_click_row = row;
        d_.last_click = now;
      }
    } else if (event.button == Button4 || event.button == Button5) {
      // The wheel scrolls the list one row a notch and leaves the choice alone, which may go out
      // of view until the next key brings it back. With 12 entries first_row stays within 0 to 4;
      // with 8 or fewer it stays 0.
      const int step = event.button == Button4 ? -1 : 1;
      d_.first_row =
          std::clamp(d_.first_row + step, 0, std::max(0, entry_count(d_) - kVisibleRows));
    }
    reply = checked(d_, reply);
    draw();
    return reply;
  }

  Reply release(const XButtonEvent& event) override {
    if (event.button != Button1 || d_.pressed == 0) return Reply::kOpen;
    Reply reply = Reply::kOpen;
    // The button counts only when the pointer is let go over the one it went down on, so dragging
    // away calls the press off.
    if (button_at(event.x, event.y) == d_.pressed)
      reply = d_.pressed == 1 ? Reply::kConfirmed : Reply::kCancelled;
    d_.pressed = 0;
    reply = checked(d_, reply);
    draw();
    return reply;
  }

 private:
  Dialog d_;
};

}  // namespace

// The model is edited in place while the dialog is open, so a changed choice or path remains in it
// after a cancellation too. The surface is made before the window, so that a failure shows
// nothing.
bool show_x11_print_dialog(PrintDialogModel& model) {
  DialogWindow window;
  if (!window.connect()) return false;
  PrintDialogContent content(window, model);
  if (!content.make_surface()) return false;
  window.create("Print", "Rastelle-print", kWidth, kHeight);
  return window.run(content) == DialogContent::Reply::kConfirmed;
}

}  // namespace rastelle::desktop
