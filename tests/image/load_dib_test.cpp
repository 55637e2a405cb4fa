// LoadDIB: reading by name and "File not found" (its busy cursor is tested with the windows).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "image/dib_test_support.h"

namespace rastelle::image::test {
namespace {

// Each test captures stderr around its LoadDIB call, so it checks the returned handle and the
// message text together.
class LoadDIBTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The final 0 keeps a value already set in the environment.
    setenv("RASTELLE_BACKEND", "headless", 0);  // the error box goes to stderr only
  }
  TempFolder folder;
};

TEST_F(LoadDIBTest, ReadsABmpFile) {
  // One 24-bit pixel takes 3 bytes, padded to a 4-byte row, so the file is 14 + 40 + 4 = 58 bytes.
  const Bytes bmp = bmp_file(dib_bytes(info(1, 1, 24, BI_RGB, 0, 4), {}, {1, 2, 3, 0}));
  write_file(folder / "one.bmp", bmp);
  ::testing::internal::CaptureStderr();
  DibGuard dib{LoadDIB((folder / "one.bmp").c_str())};
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  ASSERT_NE(dib.dib, nullptr);
  // The block must equal the file without its 14-byte file header: 44 bytes here.
  EXPECT_EQ(bytes_of(dib.dib), Bytes(bmp.begin() + 14, bmp.end()));
}

TEST_F(LoadDIBTest, AMissingFileShowsFileNotFoundOnce) {
  for (const std::string& name :
       {(folder / "missing.bmp").string(), folder.path().string(), std::string()}) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadDIB(name.c_str()), nullptr) << name;
    // Comparing the whole output also fails if the message appears twice.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "rastelle: LoadDIB: File not found\n")
        << name;
  }
}

TEST_F(LoadDIBTest, AFileThatIsNoCompleteBmpGivesNullWithoutAMessage) {
  // Rows of 4 x 3 = 12 bytes need no padding, so 48 bytes fill the picture and dropping one leaves
  // it short.
  const Bytes bmp = bmp_file(dib_bytes(info(4, 4, 24), {}, Bytes(48, 7)));
  const Bytes truncated(bmp.begin(), bmp.end() - 1);
  for (const Bytes& contents : {Bytes{'h', 'e', 'l', 'l', 'o'}, truncated, Bytes{}}) {
    write_file(folder / "bad.bmp", contents);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LoadDIB((folder / "bad.bmp").c_str()), nullptr) << contents.size() << " bytes";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  }
}

}  // namespace
}  // namespace rastelle::image::test
