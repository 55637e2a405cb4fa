// One frame of Grinwell's animation through the library (erase pass, border, draw pass of 15
// faces on the shown page with automatic refresh), against a hand-written loop doing the same
// memory operations on a plain array.
#include <benchmark/benchmark.h>
#include <graphics.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_window.h"
#include "smile_face.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFaces = 15;
constexpr int kRadius[2] = {25, 35};

// Face places for a number of frames, the same for both implementations.
std::vector<int> face_places(int frames) {
  std::srand(1);
  std::vector<int> places;
  for (int i = 0; i < frames * kFaces; ++i) {
    places.push_back(std::rand() % 588 + 1);
    places.push_back(std::rand() % 380 + 1);
  }
  return places;
}

constexpr int kFrames = 64;

void BM_DemoFrame_ours(benchmark::State& state) {
  BENCH_OPEN_WINDOW(state, "headless", kWidth, kHeight);
  void* mask[2];
  void* sprite[2] = {drawSmileFace(YELLOW, 25, 75, 25, &mask[0]),
                     drawSmileFace(LIGHTGREEN, 300, 275, 35, &mask[1])};
  void* scratch[2];
  for (int k = 0; k < 2; ++k)
    scratch[k] = std::malloc(imagesize(1, 1, 2 * kRadius[k] + 1, 2 * kRadius[k] + 1));
  const std::vector<int> places = face_places(kFrames);
  int x[kFaces] = {25, 300}, y[kFaces] = {75, 275};
  int frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < kFaces; ++i) {
      if (x[i] <= 0) continue;
      const int k = i % 2;
      getimage(x[i], y[i], x[i] + 2 * kRadius[k], y[i] + 2 * kRadius[k], scratch[k]);
      putimage(x[i], y[i], scratch[k], XOR_PUT);
    }
    setcolor(LIGHTBLUE);
    rectangle(5, 5, 634, 444);
    const int* p = &places[(frame++ % kFrames) * kFaces * 2];
    for (int i = 0; i < kFaces; ++i) {
      x[i] = p[2 * i];
      y[i] = p[2 * i + 1];
      putimage(x[i], y[i], mask[i % 2], AND_PUT);
      putimage(x[i], y[i], sprite[i % 2], XOR_PUT);
    }
  }
  state.SetItemsProcessed(state.iterations());
  for (int k = 0; k < 2; ++k) {
    std::free(mask[k]);
    std::free(sprite[k]);
    std::free(scratch[k]);
  }
}

// The same memory traffic on a plain array: copy each box out and XOR it back, write the
// border's pixels, then AND a mask and XOR a sprite into each box, clipped to the page.
void BM_DemoFrame_hand(benchmark::State& state) {
  std::vector<std::uint32_t> page(kWidth * kHeight);
  std::vector<std::uint32_t> mask[2], sprite[2], scratch[2];
  for (int k = 0; k < 2; ++k) {
    const int side = 2 * kRadius[k] + 1;
    mask[k].assign(side * side, 0xFFFFFFFF);
    sprite[k].assign(side * side, 0);
    scratch[k].assign(side * side, 0);
    for (int yy = 0; yy < side; ++yy)
      for (int xx = 0; xx < side; ++xx) {
        const int dx = xx - kRadius[k], dy = yy - kRadius[k];
        if (dx * dx + dy * dy <= kRadius[k] * kRadius[k]) {
          mask[k][yy * side + xx] = 0;
          sprite[k][yy * side + xx] = 0x00FFFF00;
        }
      }
  }
  const std::vector<int> places = face_places(kFrames);
  int x[kFaces] = {25, 300}, y[kFaces] = {75, 275};
  int frame = 0;
  auto box = [&](int i, auto&& op) {
    const int side = 2 * kRadius[i % 2] + 1;
    const int w = std::min(side, kWidth - x[i]), h = std::min(side, kHeight - y[i]);
    for (int yy = 0; yy < h; ++yy)
      op(&page[(y[i] + yy) * kWidth + x[i]], yy * side, w);
  };
  for (auto _ : state) {
    for (int i = 0; i < kFaces; ++i) {
      if (x[i] <= 0) continue;
      std::uint32_t* s = scratch[i % 2].data();
      box(i, [&](std::uint32_t* row, int at, int w) { std::memcpy(s + at, row, w * 4); });
      box(i, [&](std::uint32_t* row, int at, int w) {
        for (int j = 0; j < w; ++j)
          row[j] ^= s[at + j];
      });
    }
    std::fill_n(&page[5 * kWidth + 5], 630, 0x8080FF);
    std::fill_n(&page[444 * kWidth + 5], 630, 0x8080FF);
    for (int yy = 5; yy <= 444; ++yy)
      page[yy * kWidth + 5] = page[yy * kWidth + 634] = 0x8080FF;
    const int* p = &places[(frame++ % kFrames) * kFaces * 2];
    for (int i = 0; i < kFaces; ++i) {
      x[i] = p[2 * i];
      y[i] = p[2 * i + 1];
      const std::uint32_t* m = mask[i % 2].data();
      const std::uint32_t* sp = sprite[i % 2].data();
      box(i, [&](std::uint32_t* row, int at, int w) {
        for (int j = 0; j < w; ++j)
          row[j] &= m[at + j];
      });
      box(i, [&](std::uint32_t* row, int at, int w) {
        for (int j = 0; j < w; ++j)
          row[j] ^= sp[at + j];
      });
    }
    benchmark::DoNotOptimize(page.data());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DemoFrame_ours)->UseRealTime();
BENCHMARK(BM_DemoFrame_hand)->UseRealTime();

}  // namespace
