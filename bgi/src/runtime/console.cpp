// The console calls of conio.h: text written to standard output with colours and positions, the
// cursor position these calls have written to, and getche with its echo.
//
// On a terminal, colours, positions and clearing are ANSI escape sequences; redirected output
// (a file, a pipe, a grader reading it) gets the plain text only. Text goes through stdout's
// own buffer, so it stays in order with printf, and is flushed at once, as the classic console
// showed it at once.
//
// Every call here is a weak definition: programs that carry their own gotoxy or textcolor (many
// do, written for terminals) keep them, also when linked statically.
#include <conio.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#define RASTELLE_REPLACEABLE __attribute__((weak))

namespace {

constexpr int kDefaultAttribute = LIGHTGRAY;  // light grey on black, not blinking
// Positions beyond any terminal; gotoxy ignores them and the counting stops there.
constexpr int kMaxPosition = 32767;

struct Console {
  std::mutex mutex;
  int attribute = kDefaultAttribute;  // text colour bits 0-3, background 4-7, blink bit 8
  int x = 1, y = 1;                   // where the next character goes, from 1, 1
  bool key_code_next = false;         // getche read the 0 of a special key
};

Console& console() {
  static Console* const state = new Console;  // used by exit handlers too: never destroyed
  return *state;
}

bool on_terminal() {
  return isatty(STDOUT_FILENO) != 0;
}

int terminal_columns() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 0;  // unknown: no wrapping is counted
}

// The ANSI colour of each of the sixteen colour numbers: the numbering differs (blue and red
// change places, and so do cyan and brown), the bright half is the same order plus 8.
int ansi_colour(int color) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[color & 7];
}

std::string sgr_for(int attribute) {
  const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x0F;
  std::string sgr = "\x1b[0";
  sgr += ';' + std::to_string((fg < 8 ? 30 : 90) + ansi_colour(fg));
  sgr += ';' + std::to_string((bg < 8 ? 40 : 100) + ansi_colour(bg));
  if ((attribute & 0x100) != 0) sgr += ";5";
  return sgr + 'm';
}

// Moves the counted position over text as a terminal moves its cursor.
void advance(Console& c, std::string_view text, int columns) {
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == '\n') {
      ++c.y;  // held at kMaxPosition below
      c.x = 1;
    } else if (byte == '\r') {
      c.x = 1;
    } else if (byte == '\b') {
      if (c.x > 1) --c.x;
    } else if (byte == '\t') {
      c.x = std::min(((c.x - 1) / 8 + 1) * 8 + 1, kMaxPosition + 1);
    } else if (byte >= 0x20 && byte != 0x7F && (byte & 0xC0) != 0x80) {
      // One column per character: UTF-8 continuation bytes add none.
      if (columns > 0 && c.x > columns) {
        c.x = 1;
        ++c.y;
      }
      if (c.x <= kMaxPosition) ++c.x;
    }
    if (c.y > kMaxPosition) c.y = kMaxPosition;
  }
  if (columns > 0 && c.x > columns + 1) c.x = columns + 1;
}

// Writes text in the current colours; the caller holds the console's mutex.
void write_text(Console& c, std::string_view text) {
  if (text.empty()) return;
  const bool terminal = on_terminal();
  const bool coloured = terminal && c.attribute != kDefaultAttribute;
  if (coloured) std::fputs(sgr_for(c.attribute).c_str(), stdout);
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (coloured) std::fputs("\x1b[0m", stdout);
  std::fflush(stdout);
  advance(c, text, terminal ? terminal_columns() : 0);
}

void write_control(std::string_view sequence) {
  if (!on_terminal()) return;
  std::fwrite(sequence.data(), 1, sequence.size(), stdout);
  std::fflush(stdout);
}

// The echo of a key byte: Windows-1252 bytes above 127 become UTF-8 for the terminal.
std::string echo_of(int key) {
  const auto byte = static_cast<unsigned char>(key);
  if (byte == '\r' || byte == '\b' || byte == '\t') return std::string(1, static_cast<char>(byte));
  if (byte < 0x20 || byte == 0x7F) return {};  // Esc and other control bytes are not shown
  if (byte < 0x80) return std::string(1, static_cast<char>(byte));
  if (byte < 0xA0) return "?";  // the few Windows-1252 letters in 0x80-0x9F are not typed here
  std::string utf8;
  utf8 += static_cast<char>(0xC0 | (byte >> 6));
  utf8 += static_cast<char>(0x80 | (byte & 0x3F));
  return utf8;
}

}  // namespace

RASTELLE_REPLACEABLE void clrscr(void) {
  Console& c = console();
  std::lock_guard lock(c.mutex);
  c.x = c.y = 1;
  write_control("\x1b[H\x1b[2J");
}

RASTELLE_REPLACEABLE void clreol(void) {
  std::lock_guard lock(console().mutex);
  write_control("\x1b[K");
}

RASTELLE_REPLACEABLE void gotoxy(int x, int y) {
  if (x < 1 || y < 1 || x > kMaxPosition || y > kMaxPosition) return;
  Console& c = console();
  std::lock_guard lock(c.mutex);
  c.x = x;
  c.y = y;
  write_control("\x1b[" + std::to_string(y) + ';' + std::to_string(x) + 'H');
}

RASTELLE_REPLACEABLE int wherex(void) {
  Console& c = console();
  std::lock_guard lock(c.mutex);
  return c.x;
}

RASTELLE_REPLACEABLE int wherey(void) {
  Console& c = console();
  std::lock_guard lock(c.mutex);
  return c.y;
}

RASTELLE_REPLACEABLE void textcolor(int color) {
  Console& c = console();
  std::lock_guard lock(c.mutex);
  const int blink = (color & BLINK) != 0 ? 0x100 : 0;
  c.attribute = (c.attribute & 0xF0) | (color & 0x0F) | blink;
}

RASTELLE_REPLACEABLE void textbackground(int color) {
  Console& c = console();
  std::lock_guard lock(c.mutex);
  c.attribute = (c.attribute & 0x10F) | ((color & 0x0F) << 4);
}

RASTELLE_REPLACEABLE void textattr(int attribute) {
  Console& c = console();
  std::lock_guard lock(c.mutex);
  c.attribute = (attribute & 0x0F) | (attribute & 0x70) | ((attribute & 0x80) != 0 ? 0x100 : 0);
}

RASTELLE_REPLACEABLE void normvideo(void) {
  Console& c = console();
  std::lock_guard lock(c.mutex);
  c.attribute = kDefaultAttribute;
}

RASTELLE_REPLACEABLE int cprintf(const char* format, ...) {
  if (format == nullptr) return -1;
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return -1;
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.pop_back();
  Console& c = console();
  std::lock_guard lock(c.mutex);
  write_text(c, text);
  return length;
}

RASTELLE_REPLACEABLE int cputs(const char* text) {
  if (text == nullptr) return EOF;
  const std::string_view view(text);
  Console& c = console();
  std::lock_guard lock(c.mutex);
  write_text(c, view);
  return view.empty() ? 0 : static_cast<unsigned char>(view.back());
}

RASTELLE_REPLACEABLE int putch(int ch) {
  const char byte = static_cast<char>(ch);
  Console& c = console();
  std::lock_guard lock(c.mutex);
  write_text(c, std::string_view(&byte, 1));
  return static_cast<unsigned char>(byte);
}

RASTELLE_REPLACEABLE int getche(void) {
  const int key = getch();
  Console& c = console();
  std::lock_guard lock(c.mutex);
  // The byte after a 0 is a special key's code, not a character.
  const bool code = c.key_code_next;
  c.key_code_next = !code && key == 0;
  if (!code && key != 0) write_text(c, echo_of(key));
  return key;
}

RASTELLE_REPLACEABLE int _getch(void) {
  return getch();
}
RASTELLE_REPLACEABLE int _getche(void) {
  return getche();
}
RASTELLE_REPLACEABLE int _kbhit(void) {
  return kbhit();
}
