/*
 * Saves seeds as files, one folder per fuzzer. The first use of a folder clears it and records it
 * in emptied_, so that later seeds join the earlier ones. A failure is printed to stderr and turns
 * ok_ false for good, but the calls that follow still run.
 */
#include "seed_corpus.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace rastelle::fuzz {

void SeedCorpus::add(const std::string& fuzzer, const std::string& name,
                     std::span<const std::uint8_t> bytes, bool accepted) {
  if (!accepted) return fail(fuzzer + "/" + name + ": its reader refuses it");
  const std::filesystem::path seeds = folder(fuzzer);
  if (seeds.empty()) return;
  const std::filesystem::path path = seeds / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the test below.
  out.close();
  if (!out) fail(path.string() + ": cannot write");
}

std::filesystem::path SeedCorpus::folder(const std::string& fuzzer) {
  const std::filesystem::path path = root_ / fuzzer;
  if (!emptied_.insert(fuzzer).second) return path;
  std::error_code error;
  std::filesystem::remove_all(path, error);
  if (!error) std::filesystem::create_directories(path, error);
  if (!error) return path;
  fail(path.string() + ": " + error.message());
  return {};
}

void SeedCorpus::fail(const std::string& message) {
  std::fprintf(stderr, "write_fuzz_seeds: %s\n", message.c_str());
  ok_ = false;
}

}  // namespace rastelle::fuzz
