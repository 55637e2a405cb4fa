// A window that one benchmark case owns: opened on the backend the case names (the process's
// setting is put back right after), current while the case runs, and closed with the case. Cases
// then run in any order, interleaved or not, and none loses its window to another.
#pragma once

#include <graphics.h>

#include <cstdlib>
#include <string>

class BenchWindow {
 public:
  explicit BenchWindow(const char* backend = "headless", int width = 640, int height = 480,
                       bool double_buffered = false) {
    const char* previous = std::getenv("RASTELLE_BACKEND");
    const bool had_previous = previous != nullptr;
    const std::string saved = had_previous ? previous : "";
    setenv("RASTELLE_BACKEND", backend, 1);
    number_ = initwindow(width, height, "bench", 0, 0, double_buffered, true);
    if (had_previous)
      setenv("RASTELLE_BACKEND", saved.c_str(), 1);
    else
      unsetenv("RASTELLE_BACKEND");
  }
  ~BenchWindow() {
    if (number_ >= 0) closegraph(number_);
  }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;

  bool ok() const { return number_ >= 0; }

 private:
  int number_ = -1;
};

// Opens the case's window, or marks the case failed and returns from it.
#define BENCH_OPEN_WINDOW(state, ...)                 \
  BenchWindow bench_window{__VA_ARGS__};              \
  if (!bench_window.ok()) {                           \
    (state).SkipWithError("the window did not open"); \
    return;                                           \
  }
