/*
 * Keeps one atomic pointer, first aimed at an empty table, so lookups need no null check.
 */
#include "runtime/upper_layers.h"

#include <atomic>

namespace rastelle {
namespace {

constexpr UpperLayers kNothingAbove{};
std::atomic<const UpperLayers*> installed{&kNothingAbove};

}  // namespace

void install_upper_layers(const UpperLayers& layers) {
  // Pairs with the acquire load below: whoever reads the new pointer also sees rows filled before
  // this call.
  installed.store(&layers, std::memory_order_release);
}

const UpperLayers& upper_layers() {
  return *installed.load(std::memory_order_acquire);
}

}  // namespace rastelle
