// The tests' main. Each test process works in a scratch folder of its own, which the tests reach
// as ::testing::TempDir() (GoogleTest reads TEST_TMPDIR): a test that makes files never meets the
// files of another test, of another build's tests running beside it, or of an earlier run. CTest
// runs every test in a process of its own, so the folder is also unique per test. A process
// started by a test (a death test's child among them) inherits the folder and leaves it to its
// parent, which removes it when it ends normally.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kFolderVariable = "RASTELLE_TEST_SCRATCH";

std::string& owned_folder() {
  static std::string folder;
  return folder;
}

void remove_owned_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(owned_folder(), ignored);
}

// Makes the process's scratch folder unless it inherited one; false when none could be made.
bool enter_scratch_folder() {
  if (const char* inherited = std::getenv(kFolderVariable); inherited != nullptr && *inherited)
    return true;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/rastelle-test-";
  pattern += std::to_string(getpid()) + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return false;
  owned_folder() = pattern;
  std::atexit(remove_owned_folder);
  setenv(kFolderVariable, pattern.c_str(), 1);
  setenv("TEST_TMPDIR", pattern.c_str(), 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!enter_scratch_folder()) {
    std::perror("cannot make the tests' scratch folder");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
