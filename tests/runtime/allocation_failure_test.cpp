// initwindow when memory runs out on the caller's thread: every allocation it makes there is made
// to fail in turn, and each failure must leave the window table, the current window and the
// process's threads exactly as they were.
#include <graphics.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "runtime/window_host.h"
#include "runtime/window_table.h"
#include "support/headless_window.h"
#include "support/process_counts.h"
#include "text/face_match.h"

// The sanitizers bring allocation functions of their own, which cannot be replaced beside them:
// this test runs in the plain builds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RASTELLE_OWN_ALLOCATION 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RASTELLE_OWN_ALLOCATION 0
#endif
#endif
#ifndef RASTELLE_OWN_ALLOCATION
#define RASTELLE_OWN_ALLOCATION 1
#endif

namespace {

// Allocations on the thread that armed the countdown fail once it reaches zero; other threads
// allocate as usual.
thread_local long allocations_until_failure = -1;  // -1: not armed

}  // namespace

#if RASTELLE_OWN_ALLOCATION
void* operator new(std::size_t size) {
  if (allocations_until_failure >= 0 && allocations_until_failure-- == 0) throw std::bad_alloc();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept {
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#endif

namespace rastelle::testing {
namespace {

// Threads that end on their own (a window thread after its window is gone) may take a moment.
bool threads_back_to(int count) {
  for (int i = 0; i < 200; ++i) {
    if (thread_count() == count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

using AllocationFailureTest = HeadlessTest;

TEST_F(AllocationFailureTest, AFailedInitwindowLeavesTheTableTheCurrentWindowAndTheThreads) {
  if (!RASTELLE_OWN_ALLOCATION) GTEST_SKIP() << "allocation failures are injected in plain builds";
  // The input script is parsed by the first initwindow that gets that far (when this test runs
  // first in its process, as under CTest): no window is opened before the loop.
  setenv("RASTELLE_INPUT", "wait:0 wait:0 wait:0 key:a key:b", 1);
  std::thread([] {}).join();  // what the process starts with its first thread is there for good
  // initwindow first gets the fonts ready, once per process, and goes on without them when that
  // runs out of memory: done here, so that the failures below fall on the window's own making.
  text::prepare_fonts();
  const int before = getcurrentwindow();
  const std::size_t open_before = host_registry().all().size();
  const int threads = thread_count();
  const int fds = open_descriptors();
  int failures_seen = 0;
  bool completed = false;
  for (long n = 0; n < 5000 && !completed; ++n) {
    const int count = windows_made.load();
    allocations_until_failure = n;
    const int w = initwindow(30, 20, "maybe");
    const bool failure_injected = allocations_until_failure < 0;
    allocations_until_failure = -1;
    if (w < 0) {
      ++failures_seen;
      ASSERT_TRUE(failure_injected) << "allocation " << n;
      EXPECT_EQ(windows_made.load(), count) << "allocation " << n;
      EXPECT_EQ(getcurrentwindow(), before) << "allocation " << n;
      EXPECT_EQ(host_registry().all().size(), open_before) << "allocation " << n;
      EXPECT_TRUE(threads_back_to(threads)) << "allocation " << n;
      EXPECT_EQ(open_descriptors(), fds) << "allocation " << n;
      continue;
    }
    // Opened, maybe past a failure it could do without: a whole window, current.
    EXPECT_EQ(w, count);
    EXPECT_EQ(getcurrentwindow(), w);
    closegraph(w);
    completed = !failure_injected;
  }
  unsetenv("RASTELLE_INPUT");
  EXPECT_TRUE(completed);
  EXPECT_GT(failures_seen, 3);
}

}  // namespace
}  // namespace rastelle::testing
