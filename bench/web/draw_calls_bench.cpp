// The drawing calls per call, and the frames a flip loop gets onto the screen, built the same
// way for the browser and for Linux (run headless there): bench/web/web_bench.py runs both in one
// go and prints the browser's rate over the native one for each case. Public calls only, on a
// 640 x 480 window, as a program makes them.
#include <benchmark/benchmark.h>
#include <graphics.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640, kHeight = 480;

void BM_putpixel(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    putpixel(i % kWidth, (i / kWidth) % kHeight, i & 15);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_line(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    setcolor(i & 15);
    line(i % 200, 10, 400 - i % 200, 300);  // about 330 pixels
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_bar(benchmark::State& state) {
  int i = 0;
  for (auto _ : state) {
    setfillstyle(SOLID_FILL, i & 15);
    const int x = (i * 37) % (kWidth - 100), y = (i * 23) % (kHeight - 100);
    bar(x, y, x + 100, y + 100);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_putimage(benchmark::State& state) {
  setfillstyle(SOLID_FILL, LIGHTRED);
  bar(0, 0, 64, 64);
  std::vector<unsigned char> block(imagesize(0, 0, 63, 63));
  getimage(0, 0, 63, 63, block.data());
  int i = 0;
  for (auto _ : state) {
    putimage((i * 37) % (kWidth - 64), (i * 23) % (kHeight - 64), block.data(), XOR_PUT);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_outtextxy(benchmark::State& state) {
  settextstyle(static_cast<int>(state.range(0)), HORIZ_DIR, state.range(0) == DEFAULT_FONT ? 1 : 2);
  int i = 0;
  for (auto _ : state) {
    setcolor(i & 15);
    outtextxy((i * 7) % 400, (i * 13) % 400, const_cast<char*>("Hello, world"));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

// Draws each frame on the page out of sight and shows it: the frames a second that reach the
// screen (each flip waits until the display has taken the one before).
void BM_flip_loop(benchmark::State& state) {
  int page = 0;
  for (auto _ : state) {
    setactivepage(1 - page);
    setfillstyle(SOLID_FILL, page == 0 ? BLUE : GREEN);
    bar(0, 0, kWidth, kHeight);
    setvisualpage(1 - page);
    page = 1 - page;
  }
  setactivepage(0);
  setvisualpage(0);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Wall time in both: the browser has no clock of a thread's own processor time.
BENCHMARK(BM_putpixel)->UseRealTime();
BENCHMARK(BM_line)->UseRealTime();
BENCHMARK(BM_bar)->UseRealTime();
BENCHMARK(BM_putimage)->UseRealTime();
BENCHMARK(BM_outtextxy)->Arg(DEFAULT_FONT)->Arg(SANS_SERIF_FONT)->UseRealTime();
BENCHMARK(BM_flip_loop)->UseRealTime();

}  // namespace

// Benchmark's own arguments come from RASTELLE_BENCH_ARGS (space-separated), which a page takes
// from its address like the library's other variables.
int main(int argc, char** argv) {
  std::vector<std::string> words(argv, argv + argc);
  if (const char* extra = std::getenv("RASTELLE_BENCH_ARGS")) {
    std::string text(extra);
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = std::min(text.find(' ', start), text.size());
      if (end > start) words.push_back(text.substr(start, end - start));
      start = end + 1;
    }
  }
  std::vector<char*> args;
  for (std::string& word : words)
    args.push_back(&word[0]);
  int count = static_cast<int>(args.size());
  initwindow(kWidth, kHeight, "Benchmarks", 0, 0, true, true);
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  closegraph();
  return 0;
}
