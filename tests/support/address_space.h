// Memory limits for tests that run a call in a child process with its address space capped a
// little above what the child already uses: a call whose memory is bounded keeps working, one
// whose memory follows its input runs out. The sanitizers reserve far more address space than
// any such limit leaves, so these tests are skipped in their builds.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RASTELLE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define RASTELLE_SANITIZED 1
#endif
#endif

namespace rastelle::testing {

// Bytes of address space the process uses now; 0 when it cannot be read.
inline rlim_t address_space_in_use() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::strtoull(line.c_str() + 7, nullptr, 10) * 1024;
  return 0;
}

// Caps the process's address space at what it uses now plus `headroom`; ends the process with
// status 2 when that cannot be done (a child process is expected).
inline void limit_address_space(rlim_t headroom) {
  const rlim_t in_use = address_space_in_use();
  if (in_use == 0) std::_Exit(2);
  const rlimit limit{in_use + headroom, in_use + headroom};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
}

// The fixture of such tests, over the fixture `Base`: skipped in the sanitizers' builds, and each
// child process a fresh run of the test program (the "threadsafe" style of death tests), not a
// fork of one whose library threads are running.
template <class Base>
class AddressLimitTest : public Base {
 protected:
  void SetUp() override {
#ifdef RASTELLE_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#endif
    Base::SetUp();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

}  // namespace rastelle::testing
