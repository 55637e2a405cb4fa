// Making blank DIBs, measuring them, and the handles' own calls.
#include <gtest/gtest.h>

#include "image/dib_test_support.h"

namespace rastelle::image::test {
namespace {

TEST(CreateDIB, MapsBitCountsAndSizesBlocks) {
  struct Case {
    std::uint32_t width, height;
    std::uint16_t bits_asked;
    std::uint16_t bits;
    std::size_t block_size;
  } cases[] = {
      {3, 2, 1, 1, 40 + 8 + 4 * 2},       // the worked 56-byte block
      {3, 2, 24, 24, 40 + 12 * 2},        // the worked 64-byte block
      {10, 10, 32, 4, 40 + 64 + 8 * 10},  // above 24 bits falls back to 4
      {10, 10, 16, 24, 40 + 32 * 10},     // 9-24 give 24, no colour table
      {10, 10, 0, 1, 40 + 8 + 4 * 10},    // 1 or less gives 1
      {10, 10, 2, 4, 40 + 64 + 8 * 10},
      {10, 10, 5, 8, 40 + 1024 + 12 * 10},
      {10, 10, 9, 24, 40 + 32 * 10},
      {0, 0, 8, 8, 40 + 1024},  // an empty picture still has its table
      {641, 1, 24, 24, 40 + 1924},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.bits_asked);
    DibGuard dib{CreateDIB(c.width, c.height, c.bits_asked)};
    ASSERT_NE(dib.dib, nullptr);
    EXPECT_EQ(DIBBlockSize(dib.dib), c.block_size);
    const Bytes bytes = bytes_of(dib.dib);
    const BITMAPINFOHEADER h = header_of(dib.dib);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, static_cast<std::int32_t>(c.width));
    EXPECT_EQ(h.biHeight, static_cast<std::int32_t>(c.height));
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, c.bits);
    // biCompression .. biClrImportant, the colour table and the bits are all zero.
    for (std::size_t i = 16; i < bytes.size(); ++i)
      ASSERT_EQ(bytes[i], 0) << "byte " << i;
  }
}

TEST(CreateDIB, RefusesSizesThatDoNotFit) {
  // 32-bit arithmetic would wrap these to small blocks whose header lies about them.
  EXPECT_EQ(CreateDIB(65536, 65536, 24), nullptr);
  EXPECT_EQ(CreateDIB(0xFFFFFFFFu, 0xFFFFFFFFu, 24), nullptr);
  EXPECT_EQ(CreateDIB(0x80000000u, 0, 24), nullptr);  // would read as a negative width
  EXPECT_EQ(CreateDIB(1, 0x80000000u, 1), nullptr);
  EXPECT_EQ(CreateDIB(40000, 40000, 8), nullptr);  // 1.6 GB, over the block limit
}

TEST(MeasuringCalls, ReadBothHeaderForms) {
  DibGuard dib{CreateDIB(5, 7, 8)};
  void* p = LockDIB(dib.dib);
  EXPECT_EQ(DIBWidth(p), 5);
  EXPECT_EQ(DIBHeight(p), 7);
  EXPECT_EQ(PaletteSize(p), 1024);
  EXPECT_EQ(DIBNumColors(p), 256);
  EXPECT_EQ(FindDIBBits(p), static_cast<std::uint8_t*>(p) + 40 + 1024);
  UnlockDIB(dib.dib);

  // A core header: bcSize 12, 16-bit width and height, RGB triples.
  const Bytes core = {12, 0, 0, 0, 0x34, 0x12, 0x02, 0x01, 1, 0, 4, 0};
  EXPECT_EQ(DIBWidth(core.data()), 0x1234);
  EXPECT_EQ(DIBHeight(core.data()), 0x0102);
  EXPECT_EQ(DIBNumColors(core.data()), 16);
  EXPECT_EQ(PaletteSize(core.data()), 48);
  EXPECT_EQ(FindDIBBits(core.data()), core.data() + 12 + 48);

  // Any first word but 40 is read as the core form, even that of a larger info header.
  Bytes v5 = header_bytes(info(300, 200, 8));
  v5[0] = 124;
  EXPECT_EQ(DIBWidth(v5.data()), 300);   // the low 16 bits of biWidth
  EXPECT_EQ(DIBHeight(v5.data()), 0);    // the high 16 bits of biWidth
  EXPECT_EQ(PaletteSize(v5.data()), 0);  // bcBitCount = high half of biHeight = 0: no table
  EXPECT_EQ(DIBNumColors(v5.data()), 0);

  EXPECT_EQ(DIBWidth(nullptr), 0);
  EXPECT_EQ(DIBHeight(nullptr), 0);
  EXPECT_EQ(PaletteSize(nullptr), 0);
  EXPECT_EQ(DIBNumColors(nullptr), 0);
  EXPECT_EQ(FindDIBBits(nullptr), nullptr);
}

TEST(MeasuringCalls, ColourCountsAndTheSixteenBitWrap) {
  struct Case {
    std::uint16_t bits;
    std::uint32_t clr_used;
    std::uint16_t colours, palette_size;
  } cases[] = {
      {1, 0, 2, 8},         {4, 0, 16, 64},
      {8, 0, 256, 1024},    {24, 0, 0, 0},
      {16, 0, 0, 0},        {32, 0, 0, 0},
      {2, 0, 0, 0},         {8, 17, 17, 68},
      {24, 3, 3, 12},       {8, 16383, 16383, 65532},
      {8, 16384, 16384, 0}, {8, 16385, 16385, 4},
      {8, 65536, 0, 0},     {8, 70000, 4464, 17856},
  };
  for (const Case& c : cases) {
    const Bytes h = header_bytes(info(1, 1, c.bits, BI_RGB, c.clr_used));
    EXPECT_EQ(DIBNumColors(h.data()), c.colours) << c.bits << " bits, biClrUsed " << c.clr_used;
    EXPECT_EQ(PaletteSize(h.data()), c.palette_size) << c.bits << " bits, biClrUsed " << c.clr_used;
  }
  const Bytes wrapped = header_bytes(info(1, 1, 8, BI_RGB, 16384));
  EXPECT_EQ(FindDIBBits(wrapped.data()), wrapped.data() + 40);
}

TEST(Handles, LocksNestAndNullHandlesAnswerNothing) {
  DibGuard dib{CreateDIB(1, 1, 24)};
  void* first = LockDIB(dib.dib);
  EXPECT_EQ(LockDIB(dib.dib), first);
  EXPECT_EQ(UnlockDIB(dib.dib), 1u);
  EXPECT_EQ(UnlockDIB(dib.dib), 0u);
  EXPECT_EQ(UnlockDIB(dib.dib), 0u);  // an extra unlock is harmless

  EXPECT_EQ(LockDIB(nullptr), nullptr);
  EXPECT_EQ(UnlockDIB(nullptr), 0u);
  EXPECT_EQ(DIBBlockSize(nullptr), 0u);
  EXPECT_EQ(DestroyDIB(nullptr), 0);
  EXPECT_EQ(DDBWidth(nullptr), 0);
  EXPECT_EQ(DDBHeight(nullptr), 0);
  EXPECT_EQ(DDBBits(nullptr), nullptr);
  DeleteDDB(nullptr);
  DeletePalette(nullptr);
  CloseDIBFile(nullptr);
  EXPECT_EQ(PaletteEntryCount(nullptr), 0u);
}

TEST(Handles, ResizingALockedBlockIsRefused) {
  DibGuard dib{CreateDIB(1, 1, 24)};
  LockDIB(dib.dib);
  EXPECT_FALSE(resize_block(dib.dib, 4096));
  UnlockDIB(dib.dib);
  ASSERT_TRUE(resize_block(dib.dib, 4096));
  EXPECT_EQ(DIBBlockSize(dib.dib), 4096u);
  const Bytes bytes = bytes_of(dib.dib);
  EXPECT_EQ(bytes[0], 40);    // kept
  EXPECT_EQ(bytes[4095], 0);  // added bytes are zero
  EXPECT_FALSE(resize_block(dib.dib, kMaxBlockSize + 1));
  EXPECT_EQ(allocate_block(kMaxBlockSize + 1), nullptr);
}

TEST(Bitmaps, CreateDDBAndItsLimits) {
  BitmapGuard b{CreateDDB(3, 2)};
  ASSERT_NE(b.bitmap, nullptr);
  EXPECT_EQ(DDBWidth(b.bitmap), 3);
  EXPECT_EQ(DDBHeight(b.bitmap), 2);
  for (std::uint32_t p : pixels_of(b.bitmap))
    EXPECT_EQ(p, 0u);
  EXPECT_EQ(CreateDDB(-1, 5), nullptr);
  EXPECT_EQ(CreateDDB(1 << 15, 1 << 14), nullptr);
  BitmapGuard empty{CreateDDB(0, 0)};
  EXPECT_NE(empty.bitmap, nullptr);
}

TEST(Palettes, CreateReadAndLimits) {
  const PALETTEENTRY entries[] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
  PaletteGuard p{CreatePaletteFromEntries(entries, 3)};
  ASSERT_NE(p.palette, nullptr);
  EXPECT_EQ(PaletteEntryCount(p.palette), 3u);
  PALETTEENTRY out[4] = {};
  EXPECT_EQ(GetPaletteColors(p.palette, 1, 4, out), 2u);
  EXPECT_EQ(out[0].peRed, 4);
  EXPECT_EQ(out[1].peBlue, 9);
  EXPECT_EQ(GetPaletteColors(p.palette, 3, 1, out), 0u);
  EXPECT_EQ(GetPaletteColors(p.palette, 0, 1, nullptr), 0u);
  EXPECT_EQ(CreatePaletteFromEntries(entries, 0), nullptr);
  EXPECT_EQ(CreatePaletteFromEntries(nullptr, 3), nullptr);
  EXPECT_EQ(CreatePaletteFromEntries(entries, 65536), nullptr);
}

TEST(Palettes, TheScreenIsTrueColour) {
  EXPECT_EQ(PalEntriesOnDevice(nullptr), 1);
  PaletteGuard system{GetSystemPalette()};
  ASSERT_NE(system.palette, nullptr);
  ASSERT_EQ(PaletteEntryCount(system.palette), 1u);
  PALETTEENTRY e{9, 9, 9, 9};
  GetPaletteColors(system.palette, 0, 1, &e);
  EXPECT_EQ(e.peRed | e.peGreen | e.peBlue | e.peFlags, 0);
  // Each call gives the caller a palette of its own.
  PaletteGuard again{GetSystemPalette()};
  EXPECT_NE(again.palette, system.palette);
}

}  // namespace
}  // namespace rastelle::image::test
