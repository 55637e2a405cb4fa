/*
 * Holds one process-wide atomic flag, read from the environment on first use and replaced by later
 * calls to the setter.
 */
#include "platform/raster/fast_paths.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace rastelle::raster {
namespace {

bool enabled_from_environment() {
  const char* value = std::getenv("RASTELLE_RASTER_GENERIC");
  return value == nullptr || std::strcmp(value, "1") != 0;
}

std::atomic<bool>& fast_paths_flag() {
  static std::atomic<bool> flag{enabled_from_environment()};
  return flag;
}

}  // namespace

bool fast_paths_enabled() {
  // Relaxed order is enough because the flag publishes no other data.
  return fast_paths_flag().load(std::memory_order_relaxed);
}

void set_fast_paths_enabled(bool enabled) {
  fast_paths_flag().store(enabled, std::memory_order_relaxed);
}

}  // namespace rastelle::raster
