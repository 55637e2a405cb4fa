// What a test counts of its own process to see that nothing was left behind: entries of a
// /proc folder, open descriptors, threads.
#pragma once

#include <dirent.h>

namespace rastelle::testing {

// The number of entries of a folder ("." and ".." included), or -1 when it cannot be read.
inline int count_entries(const char* dir) {
  DIR* d = opendir(dir);
  if (d == nullptr) return -1;
  int n = 0;
  while (readdir(d) != nullptr)
    ++n;
  closedir(d);
  return n;
}

inline int open_descriptors() {
  return count_entries("/proc/self/fd");
}

inline int thread_count() {
  return count_entries("/proc/self/task");
}

}  // namespace rastelle::testing
