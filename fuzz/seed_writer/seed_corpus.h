// The seed corpora the build writes: one folder per fuzzer under a root, each emptied before
// its first seed so that it holds exactly what the writer makes now. Every seed is meant to
// reach the depths of its reader, so the writers check that the reader takes it; a seed that
// cannot be written or that its reader refuses is reported, and the writer exits 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>

namespace rastelle::fuzz {

class SeedCorpus {
 public:
  explicit SeedCorpus(std::filesystem::path root) : root_(std::move(root)) {}

  // Writes `bytes` as the seed `name` of the fuzzer `fuzzer` when `accepted` (the reader took
  // them); reports the seed otherwise.
  void add(const std::string& fuzzer, const std::string& name, std::span<const std::uint8_t> bytes,
           bool accepted = true);
  // The fuzzer's folder, emptied on first use, for seeds that a writer saves itself; empty
  // (and reported) when it cannot be made.
  std::filesystem::path folder(const std::string& fuzzer);
  // Reports a fault of the writer itself.
  void fail(const std::string& message);

  bool ok() const { return ok_; }

 private:
  std::filesystem::path root_;
  std::set<std::string> emptied_;
  bool ok_ = true;
};

}  // namespace rastelle::fuzz
