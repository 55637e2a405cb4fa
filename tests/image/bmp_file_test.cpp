// BMP files: what SaveDIB writes, what ReadDIBFile accepts, and round trips through files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "image/bmp_file_header.h"
#include "image/dib_file.h"
#include "image/dib_test_support.h"

namespace rastelle::image::test {
namespace {

namespace fs = std::filesystem;

// Saves DIBs with SaveDIB and reads files with ReadDIBFile, checking exact bytes, result codes and
// what is left in the folder. Most reading tests build a file in memory and pass it through
// read_bytes, which closes the file and leaves the returned DIB to its caller. Saving tests work
// in a temporary folder and, where a leftover file matters, count its entries. A BMP file is a
// 14-byte file header followed by the DIB, so offsets written as 14 + n are fields at byte n of
// the DIB header.
HDIB read_bytes(const Bytes& file) {
  HDIBFILE f = open_memory_file(file);
  HDIB dib = ReadDIBFile(f);
  CloseDIBFile(f);
  return dib;
}

TEST(SaveDIB, WritesTheWorkedExamples) {
  TempFolder folder;
  // A 24-bit 2 x 2 DIB: 70 bytes, bits at 54, biSizeImage filled in although it was 0.
  DibGuard small{CreateDIB(2, 2, 24)};
  ASSERT_EQ(header_of(small.dib).biSizeImage, 0u);
  ASSERT_EQ(SaveDIB(small.dib, (folder / "small.bmp").c_str()), DIB_SAVE_OK);
  const Bytes file = read_file(folder / "small.bmp");
  // A row of two 24-bit pixels takes 6 bytes and is padded to 8, so the file is 14 + 40 + 2 * 8
  // bytes.
  ASSERT_EQ(file.size(), 70u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(u32_at(file, 2), 70u);   // bfSize
  EXPECT_EQ(u32_at(file, 6), 0u);    // bfReserved1, bfReserved2
  EXPECT_EQ(u32_at(file, 10), 54u);  // bfOffBits
  // SaveDIB writes the computed size into the caller's own DIB as well, which is why the
  // comparison below takes the block's bytes after the save.
  EXPECT_EQ(header_of(small.dib).biSizeImage, 16u);
  EXPECT_EQ(Bytes(file.begin() + 14, file.end()), bytes_of(small.dib));

  // An 8-bit DIB with a full colour table: bits at 14 + 40 + 1024.
  DibGuard eight{CreateDIB(3, 1, 8)};
  ASSERT_EQ(SaveDIB(eight.dib, (folder / "eight.bmp").c_str()), DIB_SAVE_OK);
  const Bytes eight_file = read_file(folder / "eight.bmp");
  EXPECT_EQ(u32_at(eight_file, 10), 1078u);
  // Three 8-bit pixels are padded to one row of 4 bytes.
  EXPECT_EQ(eight_file.size(), 1078u + 4);
}

TEST(SaveDIB, RLEDIBsKeepTheirImageSizeAndExtraBytesAreNotWritten) {
  TempFolder folder;
  // The length of RLE data does not follow from width and height, so the stated size of 4 decides
  // where the DIB ends.
  Bytes dib = dib_bytes(info(2, 1, 8, BI_RLE8, 1, 4), {0xFFFFFF}, {2, 0, 0, 1});
  dib.insert(dib.end(), {0xEE, 0xEE});  // slack in the block beyond the DIB
  DibGuard block{block_of(dib)};
  ASSERT_EQ(SaveDIB(block.dib, (folder / "rle.bmp").c_str()), DIB_SAVE_OK);
  const Bytes file = read_file(folder / "rle.bmp");
  // File header, info header, one colour and four bytes of RLE data; the two slack bytes are left
  // out.
  EXPECT_EQ(file.size(), 14u + 40 + 4 + 4);
  EXPECT_EQ(u32_at(file, 14 + 20), 4u);
}

TEST(SaveDIB, ResultCodesAndNoHarmDone) {
  TempFolder folder;
  DibGuard dib{CreateDIB(2, 2, 24)};
  const fs::path target = folder / "kept.bmp";
  const Bytes old_contents = {'o', 'l', 'd'};

  EXPECT_EQ(SaveDIB(nullptr, target.c_str()), DIB_SAVE_NO_DIB);
  // The missing DIB is noticed before the target is opened, so no empty file appears.
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(SaveDIB(dib.dib, (folder / "missing" / "x.bmp").c_str()), DIB_SAVE_NO_FILE);
  EXPECT_EQ(SaveDIB(dib.dib, ""), DIB_SAVE_NO_FILE);
  EXPECT_EQ(SaveDIB(dib.dib, nullptr), DIB_SAVE_NO_FILE);
  EXPECT_EQ(SaveDIB(dib.dib, folder.path().c_str()), DIB_SAVE_NO_FILE);  // a folder

  // A read-only file is not replaced.
  write_file(target, old_contents);
  // Under POSIX, renaming over a file depends on the folder's permissions and not on the file's,
  // so a save that works by renaming has to test the file itself.
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(SaveDIB(dib.dib, target.c_str()), DIB_SAVE_NO_FILE);
  EXPECT_EQ(read_file(target), old_contents);

  // Blocks that hold no writable DIB are refused before the file is touched.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  // Each block breaks one rule that has to hold before its size can be relied on. The 4 x 4 case,
  // for example, needs four rows of 12 bytes but carries just 4 bytes of bits.
  struct Case {
    const char* name;
    Bytes dib;
  } refused[] = {
      {"core header", Bytes{12, 0, 0, 0, 1, 0, 1, 0, 1, 0, 24, 0, 0, 0, 0, 0}},
      {"larger info header",
       [] {
         Bytes b = dib_bytes(info(1, 1, 24), {}, {0, 0, 0, 0});
         // Changes the low byte of the header size from 40 to 108 and leaves the rest of the block
         // as it was.
         b[0] = 108;
         return b;
       }()},
      {"bits beyond the block", dib_bytes(info(4, 4, 24), {}, {0, 0, 0, 0})},
      {"RLE size beyond the block", dib_bytes(info(1, 1, 8, BI_RLE8, 1, 1000), {0}, {0, 1})},
      {"negative width", dib_bytes(info(-1, 1, 24), {}, {0, 0, 0, 0})},
      {"absurd width and bit count", dib_bytes(info(INT32_MAX, INT32_MIN, 65535), {}, {})},
      {"shorter than a header", Bytes{40, 0, 0}},
  };
  for (const Case& c : refused) {
    DibGuard bad{block_of(c.dib)};
    // Taken before the call because a successful save may change the header; a refused one must
    // leave the block untouched.
    const Bytes before = bytes_of(bad.dib);
    EXPECT_EQ(SaveDIB(bad.dib, target.c_str()), DIB_SAVE_BAD_DIB) << c.name;
    EXPECT_EQ(read_file(target), old_contents) << c.name;
    EXPECT_EQ(bytes_of(bad.dib), before) << c.name;
  }
  // No temporary file is left behind by any of this.
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path()))
    ++entries;
  // The single entry is kept.bmp itself.
  EXPECT_EQ(entries, 1);

  // A writable file is replaced, keeping its permission bits.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  EXPECT_EQ(SaveDIB(dib.dib, target.c_str()), DIB_SAVE_OK);
  EXPECT_EQ(read_file(target).size(), 70u);
  // Read and write for the owner with read for others but not the group is not what a new file
  // normally gets, so a match shows that the old bits were carried over.
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
}

TEST(SaveDIB, FollowsSymbolicLinks) {
  TempFolder folder;
  write_file(folder / "real.bmp", {'x'});
  fs::create_symlink(folder / "real.bmp", folder / "link.bmp");
  DibGuard dib{CreateDIB(2, 2, 24)};
  ASSERT_EQ(SaveDIB(dib.dib, (folder / "link.bmp").c_str()), DIB_SAVE_OK);
  // Renaming a new file onto the link's own path would replace the link, so its target has to be
  // resolved first.
  EXPECT_TRUE(fs::is_symlink(folder / "link.bmp"));
  EXPECT_EQ(read_file(folder / "real.bmp").size(), 70u);
}

TEST(SaveDIB, ALinkToAFileNotMadeYetMakesThatFile) {
  // Absolute and relative links, and a link to a link: the file at the end of the chain is
  // made and every link stays a link.
  TempFolder folder;
  fs::create_directory(folder / "pictures");
  fs::create_symlink(folder / "pictures" / "a.bmp", folder / "absolute.bmp");
  // A relative target is resolved from the folder that holds the link, not from the working
  // directory of the test.
  fs::create_symlink("pictures/b.bmp", folder / "relative.bmp");
  fs::create_symlink("relative.bmp", folder / "chained.bmp");
  DibGuard dib{CreateDIB(2, 2, 24)};
  const struct {
    const char* link;
    const char* made;
  } cases[] = {{"absolute.bmp", "pictures/a.bmp"},
               {"relative.bmp", "pictures/b.bmp"},
               {"chained.bmp", "pictures/b.bmp"}};
  for (const auto& c : cases) {
    // The last two cases lead to the same file, so it is removed first to make each case create it
    // anew. Removing a file that does not exist is not an error here.
    fs::remove(folder / c.made);
    ASSERT_EQ(SaveDIB(dib.dib, (folder / c.link).c_str()), DIB_SAVE_OK) << c.link;
    EXPECT_TRUE(fs::is_symlink(folder / c.link)) << c.link;
    EXPECT_EQ(read_file(folder / c.made).size(), 70u) << c.link;
  }
}

TEST(SaveDIB, ALoopOfLinksIsRefusedAndLeftAlone) {
  TempFolder folder;
  // The two links name each other, so following them never reaches a file and the search needs a
  // bound. The third link fails differently, as its target's folder does not exist.
  fs::create_symlink("two.bmp", folder / "one.bmp");
  fs::create_symlink("one.bmp", folder / "two.bmp");
  fs::create_symlink(folder / "missing-folder" / "x.bmp", folder / "nowhere.bmp");
  DibGuard dib{CreateDIB(2, 2, 24)};
  for (const char* name : {"one.bmp", "nowhere.bmp"}) {
    EXPECT_EQ(SaveDIB(dib.dib, (folder / name).c_str()), DIB_SAVE_NO_FILE) << name;
    EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
  }
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path()))
    ++entries;
  EXPECT_EQ(entries, 3) << "nothing but the links";
}

TEST(SaveDIB, AFailedWriteLeavesTheOldFile) {
  // A file-size limit makes the write fail part way, as a full disk would.
  TempFolder folder;
  const fs::path target = folder / "old.bmp";
  // Larger than nothing but well below the limit set later, so the old file itself stays within
  // it.
  const Bytes old_contents(100, 'o');
  write_file(target, old_contents);
  // Rows are 300 bytes and need no padding: 54 + 100 * 300 = 30054, far over the limit of 4096.
  DibGuard big{CreateDIB(100, 100, 24)};  // 30054 bytes as a file
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write reports an error instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Just the soft limit is lowered. An unprivileged process could not raise a lowered hard limit
  // again.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The result is kept and checked later, so that the limit and the signal handler are restored
  // before anything else runs.
  const std::uint16_t result = SaveDIB(big.dib, target.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(result, DIB_SAVE_NO_FILE);
  EXPECT_EQ(read_file(target), old_contents);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder.path()))
    ++entries;
  EXPECT_EQ(entries, 1) << "the temporary file must be removed";
}

TEST(ReadDIBFile, ReadsWhatSaveDIBWrote) {
  TempFolder folder;
  // Three 4-bit pixels take 2 bytes and are padded to 4, so the two rows below are 8 bytes, after
  // a table of sixteen colours.
  Bytes with_table = header_bytes(info(3, 2, 4));
  for (int i = 0; i < 16; ++i)
    with_table.insert(with_table.end(), {std::uint8_t(i), 1, 2, 0});
  with_table.insert(with_table.end(), {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0});
  DibGuard dib{block_of(with_table)};
  ASSERT_EQ(SaveDIB(dib.dib, (folder / "four.bmp").c_str()), DIB_SAVE_OK);
  HDIBFILE file = OpenDIBFile((folder / "four.bmp").c_str());
  ASSERT_NE(file, nullptr);
  DibGuard back{ReadDIBFile(file)};
  CloseDIBFile(file);
  ASSERT_NE(back.dib, nullptr);
  // Copied after the save, since SaveDIB may have filled in the image size that the file and the
  // DIB read back both carry.
  Bytes expected = bytes_of(dib.dib);
  // Byte 32 is the low byte of biClrUsed, the one field expected to differ.
  expected[32] = 16;  // biClrUsed 0 comes back as the colour count
  EXPECT_EQ(bytes_of(back.dib), expected);
}

TEST(ReadDIBFile, RefusesBadFiles) {
  const Bytes good_dib =
      dib_bytes(info(2, 2, 8, BI_RGB, 2), {0, 0xFFFFFF}, {1, 0, 0, 0, 0, 1, 0, 0});
  // The file is 70 bytes: 14 + 40, two colours of 4 bytes each, then two rows of 4, which puts the
  // bits at 62. The cases below are cut or patched against these positions.
  const Bytes good = bmp_file(good_dib);
  {
    DibGuard ok{read_bytes(good)};
    // If this file failed to load, the patched copies would be refused for the wrong reason and
    // the cases would prove nothing.
    ASSERT_NE(ok.dib, nullptr) << "the good file itself must load";
  }
  // Works on a copy, so cases do not affect one another. Positions count from the start of the
  // file, and at() throws if a patch runs past the end.
  auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    Bytes b = good;
    for (std::uint8_t v : bytes)
      b.at(at++) = v;
    return b;
  };
  auto with_info = [](const BITMAPINFOHEADER& h, const Bytes& rest, std::int64_t off = -1) {
    Bytes dib = header_bytes(h);
    dib.insert(dib.end(), rest.begin(), rest.end());
    return bmp_file(dib, off);
  };
  // Most cases change one thing in the good file. Cutting it to 58 bytes leaves one of two
  // colours; moving the bits to 66 leaves 4 of the 8 bytes needed; a stated size of 4 covers one
  // row of two.
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"not BM", patched(0, {'B', 'A'})},
      {"shorter than 54 bytes", Bytes(good.begin(), good.begin() + 53)},
      {"core header", patched(14, {12, 0, 0, 0})},
      {"header shorter than 40", patched(14, {39, 0, 0, 0})},
      {"header larger than the file", patched(14, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"truncated by one byte", Bytes(good.begin(), good.end() - 1)},
      {"colour table cut short", Bytes(good.begin(), good.begin() + 58)},
      {"bits offset beyond the end", patched(10, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"bits offset near the end",
       patched(10, {static_cast<std::uint8_t>(good.size() - 4), 0, 0, 0})},
      {"stated image size beyond the file", patched(14 + 20, {0, 0, 0, 1})},
      {"stated image size too small for the rows", patched(14 + 20, {4, 0, 0, 0})},
      {"absurd width", patched(14 + 4, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"absurd height", patched(14 + 8, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"absurd top-down height", patched(14 + 8, {0, 0, 0, 0x80})},
      {"negative width", patched(14 + 4, {0xFE, 0xFF, 0xFF, 0xFF})},
      {"bit count 0", patched(14 + 14, {0, 0})},
      {"bit count 2", patched(14 + 14, {2, 0})},
      {"bit count 64", patched(14 + 14, {64, 0})},
      {"bit fields", patched(14 + 16, {3, 0, 0, 0})},
      {"JPEG inside", patched(14 + 16, {4, 0, 0, 0})},
      {"RLE4 at 8 bits", patched(14 + 16, {2, 0, 0, 0})},
      {"more colours than 8 bits hold", patched(14 + 32, {0x01, 0x01, 0, 0})},
      {"colour count that overflows", patched(14 + 32, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"more colours than 24 bits may list",
       with_info(info(1, 1, 24, BI_RGB, 257), Bytes(257 * 4 + 4, 0))},
      {"sixteen colours at 1 bit", with_info(info(1, 1, 1, BI_RGB, 16), Bytes(16 * 4 + 4, 0))},
      {"RLE top-down", with_info(info(2, -2, 8, BI_RLE8, 1, 2), {0, 0, 0, 0, 0, 1})},
      {"RLE without its size and too short for raw rows",
       with_info(info(64, 64, 8, BI_RLE8, 1), {0, 0, 0, 0, 0, 1})},
  };
  for (const Case& c : cases) {
    HDIB dib = read_bytes(c.file);
    EXPECT_EQ(dib, nullptr) << c.name;
    // Null in a passing run; if a bad file did load, this frees the DIB, because EXPECT lets the
    // loop go on.
    DestroyDIB(dib);
  }
  EXPECT_EQ(ReadDIBFile(nullptr), nullptr);
}

TEST(ReadDIBFile, AcceptsWhatTheFormatAllows) {
  // bfOffBits 0: the bits follow the colour table.
  {
    DibGuard dib{read_bytes(bmp_file(dib_bytes(info(1, 1, 24), {}, {1, 2, 3, 0}), 0))};
    ASSERT_NE(dib.dib, nullptr);
    // With no colour table the bits start at byte 40 of the DIB, so this is the first byte of the
    // pixel.
    EXPECT_EQ(bytes_of(dib.dib)[40], 1);
  }
  // A gap between the table and the bits, skipped through bfOffBits.
  {
    Bytes dib = dib_bytes(info(1, 1, 24), {}, {9, 9, 9, 9, 1, 2, 3, 0});
    // The headers end at 54, so an offset of 58 skips the four bytes of 9.
    DibGuard read{read_bytes(bmp_file(dib, 58))};
    ASSERT_NE(read.dib, nullptr);
    // The gap is not kept in memory: 40 bytes of header and one padded row of 4.
    EXPECT_EQ(DIBBlockSize(read.dib), 44u);
    EXPECT_EQ(bytes_of(read.dib)[40], 1);
  }
  // A version 5 header (124 bytes): kept as the 40-byte form, the table read after it.
  {
    Bytes dib = header_bytes(info(1, 1, 8, BI_RGB, 2));
    dib[0] = 124;
    // The header beyond the first 40 bytes is filled with 0xAA, so a colour table read from byte
    // 40 would give wrong colours.
    dib.resize(124, 0xAA);
    dib.insert(dib.end(), {0, 0, 0, 0, 0x30, 0x20, 0x10, 0, 1, 0, 0, 0});
    // File header, the long header and two colours of 4 bytes put the bits at 146.
    DibGuard read{read_bytes(bmp_file(dib, 14 + 124 + 8))};
    ASSERT_NE(read.dib, nullptr);
    const Bytes bytes = bytes_of(read.dib);
    EXPECT_EQ(u32_at(bytes, 0), 40u);
    BitmapGuard picture{DIBToBitmap(read.dib, nullptr)};
    // The pixel has index 1, and colour entries are stored blue first, so 0x30, 0x20, 0x10 becomes
    // 0x102030.
    EXPECT_EQ(pixels_of(picture.bitmap), (std::vector<std::uint32_t>{0x102030}));
  }
  // 16-bit files have no colour table unless they list one.
  {
    DibGuard dib{read_bytes(bmp_file(dib_bytes(info(2, 1, 16), {}, {0, 0x7C, 0x1F, 0})))};
    ASSERT_NE(dib.dib, nullptr);
    EXPECT_EQ(header_of(dib.dib).biClrUsed, 0u);
    BitmapGuard picture{DIBToBitmap(dib.dib, nullptr)};
    // The words are 0x7C00 and 0x001F, the top and bottom five bits of a 5-5-5 pixel, and full
    // five-bit values widen to 0xFF.
    EXPECT_EQ(pixels_of(picture.bitmap), (std::vector<std::uint32_t>{0xFF0000, 0x0000FF}));
  }
  // A top-down picture, and the DIB's stated size larger than its rows.
  {
    DibGuard dib{read_bytes(
        bmp_file(dib_bytes(info(1, -2, 24, BI_RGB, 0, 10), {}, {1, 2, 3, 0, 4, 5, 6, 0, 7, 7})))};
    ASSERT_NE(dib.dib, nullptr);
    BitmapGuard picture{DIBToBitmap(dib.dib, nullptr)};
    // The negative height keeps the first stored row on top. The two rows take 8 of the stated 10
    // bytes, and the remaining 7s do not appear as pixels.
    EXPECT_EQ(pixels_of(picture.bitmap), (std::vector<std::uint32_t>{0x030201, 0x060504}));
  }
}

TEST(ReadDIBFile, ReadsFromWhereTheFileStandsAndLeavesItOpen) {
  Bytes file = {'j', 'u', 'n', 'k'};
  const Bytes bmp = bmp_file(dib_bytes(info(1, 1, 24), {}, {1, 2, 3, 0}));
  file.insert(file.end(), bmp.begin(), bmp.end());
  HDIBFILE f = open_memory_file(file);
  // Skips the junk. The bits offset in the file header then has to be counted from here and not
  // from the start of the stream.
  f->position = 4;
  DibGuard dib{ReadDIBFile(f)};
  EXPECT_NE(dib.dib, nullptr);
  // Reading stops at the end of the BMP and does not close the file, so the caller still has to.
  EXPECT_EQ(f->position, file.size());
  CloseDIBFile(f);
}

TEST(OpenDIBFile, OpensRegularFilesOnly) {
  TempFolder folder;
  EXPECT_EQ(OpenDIBFile((folder / "none.bmp").c_str()), nullptr);
  EXPECT_EQ(OpenDIBFile(folder.path().c_str()), nullptr);
  EXPECT_EQ(OpenDIBFile(nullptr), nullptr);
  EXPECT_EQ(OpenDIBFile(""), nullptr);
  // A FIFO with no writer would block a plain open for ever.
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(OpenDIBFile((folder / "pipe").c_str()), nullptr);
  // A device that never reports an end, so reading it to the end would not finish.
  EXPECT_EQ(OpenDIBFile("/dev/zero"), nullptr);
}

}  // namespace
}  // namespace rastelle::image::test
