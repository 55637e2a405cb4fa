// How much longer closing a window takes when RASTELLE_RECORD records it: a 2048 x 2048 headless
// window animated for 2 and 8 seconds (every frame changes the whole window: a fresh page of
// filled ellipses in the sixteen colours), then closegraph timed, side by side with the same
// run unrecorded. Each case runs once; the time is closegraph's alone.
#include <benchmark/benchmark.h>
#include <graphics.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int kSide = 2048;

void animate_for(std::chrono::seconds length) {
  std::mt19937 rng(3);
  const auto end = std::chrono::steady_clock::now() + length;
  while (std::chrono::steady_clock::now() < end) {
    setfillstyle(SOLID_FILL, static_cast<int>(rng() % 16));
    bar(0, 0, kSide - 1, kSide - 1);
    for (int i = 0; i < 40; ++i) {
      setfillstyle(SOLID_FILL, static_cast<int>(rng() % 16));
      fillellipse(static_cast<int>(rng() % kSide), static_cast<int>(rng() % kSide),
                  static_cast<int>(rng() % 300), static_cast<int>(rng() % 300));
    }
    delay(15);
  }
}

void run_and_close(benchmark::State& state, bool recorded) {
  // A path of its own for each window: a path is one window's recording for the whole run.
  static int run = 0;
  auto next_path = [] {
    return (std::filesystem::temp_directory_path() /
            ("rastelle-bench-rec-" + std::to_string(getpid()) + "-" + std::to_string(run++) +
             ".gif"))
        .string();
  };
  bool written = true;
  const char* backend = std::getenv("RASTELLE_BACKEND");
  const std::string saved_backend = backend != nullptr ? backend : "";
  setenv("RASTELLE_BACKEND", "headless", 1);
  setenv("RASTELLE_RECORD_SECONDS", "60", 1);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = next_path();
    if (recorded)
      setenv("RASTELLE_RECORD", path.c_str(), 1);
    else
      unsetenv("RASTELLE_RECORD");
    const int window = initwindow(kSide, kSide, "recorded");
    if (window < 0) {
      state.SkipWithError("the window did not open");
      break;
    }
    animate_for(std::chrono::seconds(state.range(0)));
    state.ResumeTiming();
    closegraph(window);
    state.PauseTiming();
    written = written && (!recorded || std::filesystem::exists(path));
    std::remove(path.c_str());
    state.ResumeTiming();
  }
  if (!written) state.SkipWithError("no recording written");
  unsetenv("RASTELLE_RECORD");
  unsetenv("RASTELLE_RECORD_SECONDS");
  if (backend != nullptr)
    setenv("RASTELLE_BACKEND", saved_backend.c_str(), 1);
  else
    unsetenv("RASTELLE_BACKEND");
}

void BM_CloseAfterAnimation_recorded(benchmark::State& state) {
  run_and_close(state, true);
}
void BM_CloseAfterAnimation_unrecorded(benchmark::State& state) {
  run_and_close(state, false);
}

BENCHMARK(BM_CloseAfterAnimation_recorded)
    ->Arg(2)
    ->Arg(8)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseAfterAnimation_unrecorded)
    ->Arg(2)
    ->Arg(8)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
