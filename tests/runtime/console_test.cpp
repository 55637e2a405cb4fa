// The console calls of conio.h: plain text when standard output is redirected, ANSI sequences
// on a terminal, the counted cursor position, and getche's echo.
#include <conio.h>
#include <fcntl.h>
#include <graphics.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "runtime/key_queue.h"
#include "runtime/key_translation.h"
#include "support/headless_window.h"

namespace rastelle::testing {
namespace {

// Runs `body` with standard output sent to a file or to a terminal (a pseudo-terminal of 80
// columns) and returns what it wrote.
class StdoutCapture {
 public:
  explicit StdoutCapture(bool terminal) {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    if (terminal) {
      winsize size{};
      size.ws_col = 80;
      size.ws_row = 25;
      termios raw{};
      cfmakeraw(&raw);  // no newline translation: the bytes arrive as written
      EXPECT_EQ(openpty(&read_fd_, &write_fd_, nullptr, &raw, &size), 0);
    } else {
      // A file, as a grader redirecting the output would have it.
      char name[] = "/tmp/rastelle_console_XXXXXX";
      write_fd_ = mkstemp(name);
      EXPECT_GE(write_fd_, 0);
      unlink(name);
      read_fd_ = dup(write_fd_);
      file_ = true;
    }
    fcntl(read_fd_, F_SETFL, O_NONBLOCK);
    dup2(write_fd_, STDOUT_FILENO);
  }
  ~StdoutCapture() {
    restore();
    if (read_fd_ >= 0) close(read_fd_);
  }

  std::string finish() {
    std::fflush(stdout);
    restore();
    std::string out;
    char buffer[4096];
    if (file_) lseek(read_fd_, 0, SEEK_SET);
    for (;;) {
      pollfd p{read_fd_, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) break;
      const ssize_t n = read(read_fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    close(write_fd_);
    saved_ = -1;
  }
  int saved_ = -1, read_fd_ = -1, write_fd_ = -1;
  bool file_ = false;
};

std::string captured(bool terminal, const std::function<void()>& body) {
  StdoutCapture capture(terminal);
  body();
  return capture.finish();
}

class ConsoleTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    captured(false, [] {
      normvideo();
      clrscr();
    });
  }
};

void coloured_lines() {
  gotoxy(10, 5);
  textcolor(YELLOW);
  cputs("hi");
  textcolor(RED + BLINK);
  textbackground(BLUE);
  cprintf("%d-%s", 42, "x");
  normvideo();
  putch('!');
  clreol();
  printf("|printf|");
  clrscr();
}

TEST_F(ConsoleTest, RedirectedOutputGetsThePlainText) {
  EXPECT_EQ(captured(false, coloured_lines), "hi42-x!|printf|");
}

TEST_F(ConsoleTest, TerminalGetsColoursPositionsAndClearing) {
  EXPECT_EQ(captured(true, coloured_lines),
            "\x1b[5;10H"
            "\x1b[0;93;40mhi\x1b[0m"
            "\x1b[0;31;44;5m42-x\x1b[0m"
            "!"
            "\x1b[K"
            "|printf|"
            "\x1b[H\x1b[2J");
}

TEST_F(ConsoleTest, ColourNumbersMapToTheTerminalsOwn) {
  // Colour numbers and ANSI numbers order blue/red and cyan/brown the other way round.
  const struct {
    int attribute;
    const char* sgr;
  } cases[] = {
      {BLUE, "\x1b[0;34;40m"},
      {CYAN, "\x1b[0;36;40m"},
      {BROWN, "\x1b[0;33;40m"},
      {DARKGRAY, "\x1b[0;90;40m"},
      {WHITE | (RED << 4), "\x1b[0;97;41m"},
      {LIGHTGRAY | (LIGHTCYAN << 4), "\x1b[0;37;46;5m"},  // bit 7 is BLINK, not background
      {YELLOW | (GREEN << 4) | BLINK, "\x1b[0;93;42;5m"},
  };
  for (const auto& c : cases) {
    const std::string out = captured(true, [&] {
      textattr(c.attribute);
      cputs("a");
      normvideo();
    });
    EXPECT_EQ(out, std::string(c.sgr) + "a\x1b[0m") << c.attribute;
  }
  // Light grey on black is the terminal's own: no sequence at all.
  EXPECT_EQ(captured(true, [] { cputs("plain"); }), "plain");
}

TEST_F(ConsoleTest, WherexAndWhereyFollowWhatTheCallsWrote) {
  const struct {
    int x, y;
    const char* text;
    int want_x, want_y;
  } cases[] = {
      {1, 1, "abc", 4, 1},
      {5, 3, "ab\ncd", 3, 4},
      {5, 3, "abc\rd", 2, 3},
      {5, 3, "ab\b\b\b", 4, 3},
      {5, 3, "ab\b\b\b\b\b\b\b\b", 1, 3},  // never left of column 1
      {1, 1, "a\tb", 10, 1},
      {9, 1, "\t", 17, 1},
      {1, 2, "caf\xc3\xa9", 5, 2},  // UTF-8: four characters
      {78, 1, "abc", 81, 1},        // after the 80th column, as a terminal keeps it until the next
      {78, 1, "abcd", 2, 2},        // character, which goes to the next row
  };
  for (const auto& c : cases) {
    captured(true, [&] {
      gotoxy(c.x, c.y);
      cputs(c.text);
    });
    EXPECT_EQ(wherex(), c.want_x) << c.text;
    EXPECT_EQ(wherey(), c.want_y) << c.text;
  }
  // Positions below 1 are ignored; clrscr goes home.
  captured(false, [] { gotoxy(7, 8); });
  captured(false, [] { gotoxy(0, 3); });
  captured(false, [] { gotoxy(3, -1); });
  captured(false, [] { gotoxy(32768, 1); });
  captured(false, [] { gotoxy(1, 40000); });
  EXPECT_EQ(wherex(), 7);
  EXPECT_EQ(wherey(), 8);
  // Counting stops at the largest position instead of overflowing.
  captured(false, [] {
    gotoxy(32767, 32767);
    cputs("ab\t\tc\n\n");
  });
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 32767);
  captured(false, [] {
    gotoxy(32767, 1);
    cputs("ab\tc");
  });
  EXPECT_EQ(wherex(), 32768);
  captured(true, [] { clrscr(); });
  EXPECT_EQ(wherex(), 1);
  EXPECT_EQ(wherey(), 1);
}

TEST_F(ConsoleTest, BadArgumentsGiveDefinedAnswers) {
  std::string out = captured(false, [] {
    EXPECT_EQ(cputs(nullptr), EOF);
    EXPECT_EQ(cputs(""), 0);
    EXPECT_EQ(cputs("xy"), 'y');
    EXPECT_EQ(cprintf(nullptr), -1);
    EXPECT_EQ(cprintf("%s", ""), 0);
    EXPECT_EQ(cprintf("%05d", 7), 5);
    EXPECT_EQ(putch(0x1e9), 0xe9);  // a byte, as the classic call wrote it
  });
  EXPECT_EQ(out, "xy00007\xe9");
  // A long text is written whole.
  const std::string long_text(100000, 'z');
  out = captured(false, [&] { EXPECT_EQ(cprintf("%s", long_text.c_str()), 100000); });
  EXPECT_EQ(out, long_text);
}

TEST_F(ConsoleTest, GetcheEchoesCharactersButNotControlOrSpecialKeys) {
  ASSERT_GE(initwindow(40, 30, "keys"), 0);
  const auto type = [](std::initializer_list<int> bytes) {
    for (int b : bytes) {
      KeyBytes k;
      k.bytes[0] = static_cast<signed char>(b);
      k.count = 1;
      queue_key(current_window(), k);
    }
  };
  KeyBytes up;
  up.bytes = {0, KEY_UP};
  up.count = 2;
  type({'a'});
  queue_key(current_window(), up);
  type({'b', 27, '\r', -23 /* e acute, 0xE9 */, '\t', 8});
  std::vector<int> got;
  const std::string out = captured(false, [&] {
    for (int i = 0; i < 9; ++i)
      got.push_back(i % 2 == 0 ? getche() : _getche());
  });
  EXPECT_EQ(got, (std::vector<int>{'a', 0, KEY_UP, 'b', 27, '\r', -23, '\t', 8}));
  EXPECT_EQ(out, "ab\r\xc3\xa9\t\b");  // KEY_UP's 72 is not an 'H', Esc is not written
  type({'q'});
  EXPECT_EQ(_kbhit(), 1);
  EXPECT_EQ(_getch(), 'q');
  EXPECT_EQ(_kbhit(), 0);
}

}  // namespace
}  // namespace rastelle::testing
