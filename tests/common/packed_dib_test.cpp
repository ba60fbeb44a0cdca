/*
 * Tests the packed DIB, a single block of header, colour table and pixels: its layout, the limits
 * of its size, and the operations that invert, expand and mask it. The helpers take and give rows
 * from the top, while the block stores them from the bottom. The bytes compared with Pixels()
 * therefore appear in reverse order of rows.
 */
#include "common/packed_dib.h"

#include <gtest/gtest.h>

#include "tests/support/dibs.h"

namespace stratify {
namespace {

using Rows = std::vector<Bytes>;

TEST(PackedDib, HasTheWindowsLayout) {
  DibPtr dib;
  ASSERT_EQ(AllocateDib(5, 3, 8, dib).Check(), ErrNone);
  // Rows are filled up to 4 bytes: five 8-bit pixels take 8 bytes, three rows 24. The table has
  // 256 colours of 4 bytes.
  EXPECT_EQ(dib->BlockSize(), 40u + 1024 + 24);
  EXPECT_EQ(dib->ColourTable()[200], (DibColour{200, 200, 200, 200}));
  EXPECT_EQ(MakeDib(5, 3, 24)->BlockSize(), 40u + 48);
  EXPECT_EQ(MakeDib(16, 1, 1)->BlockSize(), 40u + 8 + 4);
  EXPECT_EQ(BytesOf(DibOf(8, {Hex("01"), Hex("02")})->Pixels()), Hex("02000000 01000000"));

  // A filled DIB has no colour table even at 8 bits, and the filler at the end of its rows has the
  // value too.
  ASSERT_EQ(CreateFilledDib(dib, 3, 2, 8, 255), ErrNone);
  EXPECT_TRUE(dib->ColourTable().empty());
  EXPECT_EQ(BytesOf(dib->Pixels()), Bytes(8, 255));
}

TEST(PackedDib, RefusesSizesThatDoNotFit32Bits) {
  // Cut to 32 bits, the third width would be 1, and the 32768 x 32768 x 4 bytes of the fourth case
  // would be 0.
  const struct {
    int64_t width, height;
    BErrorCode error;
  } cases[] = {
      {0, 1, ErrInvalidParameter},
      {1, -1, ErrInvalidParameter},
      {0x1'0000'0001, 1, ErrOutOfMemory},
      {32768, 32768, ErrOutOfMemory},
      {INT32_MAX, INT32_MAX, ErrOutOfMemory},
  };
  for (const auto& c : cases) {
    DibPtr dib = MakeDib(1, 1, 8);
    EXPECT_EQ(AllocateDib(c.width, c.height, 32, dib).Check(), c.error) << c.width;
    // A failure also drops the DIB that the pointer held before.
    EXPECT_EQ(dib, nullptr);
  }
}

TEST(FitsDib, TakesSizesWithAreaWhosePixelsStayBelow2GiB) {
  // 65536 x 32767 bytes are 65536 short of 2 GiB; one more row reaches it.
  const struct {
    int64_t width, height;
    bool fits;
  } cases[] = {
      {1, 0, false}, {0, 1, false},        {-1, 1, false},        {1, -1, false},
      {1, 1, true},  {65536, 32767, true}, {65536, 32768, false}, {0x8000'0000, 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitsDib(c.width, c.height, 8), c.fits) << c.width << " x " << c.height;
  }
}

TEST(InvertDib, LeavesAlphaAlone) {
  const struct {
    int bitCount;
    const char* result;
    BErrorCode error = ErrNone;
  } cases[] = {
      {8, "FEFDFCFB"}, {16, "FE02FC04"}, {32, "FEFDFC04"}, {4, "01020304", ErrInvalidParameter}};
  // With 16 bits each second byte is alpha, with 32 each fourth. A refused depth leaves the pixels
  // as they were.
  for (const auto& c : cases) {
    const DibPtr dib = DibOf(c.bitCount, {Hex("01020304")});
    EXPECT_EQ(InvertDib(*dib).Check(), c.error);
    EXPECT_EQ(RowsOf(dib), Rows{Hex(c.result)}) << c.bitCount;
  }
}

TEST(ExpandPaletteDib, LooksEveryPixelUp) {
  DibPtr expanded;
  const DibPtr indexed = DibOf(8, {Hex("01 02"), Hex("00 01")});
  indexed->ColourTable()[1] = {7, 8, 9};
  ASSERT_EQ(ExpandPaletteDib(expanded, *indexed), ErrNone);
  EXPECT_EQ(RowsOf(expanded), (Rows{Hex("070809 020202"), Hex("000000 070809")}));

  // 41 is 01000001 in binary and the highest bit is the leftmost pixel, so pixels 1 and 7 take the
  // colour.
  const DibPtr bits = DibOf(1, {Hex("41")});
  bits->ColourTable()[1] = {7, 8, 9};
  ASSERT_EQ(ExpandPaletteDib(expanded, *bits), ErrNone);
  EXPECT_EQ(RowsOf(expanded), Rows{Hex("000000 070809") + Bytes(15) + Hex("070809")});
}

TEST(MergeMaskIntoTransparency, MultipliesByTheMaskWhereverItLies) {
  const DibPtr mask = DibOf(8, {Hex("10 20"), Hex("30 01")});
  // Outside its rectangle the mask counts as its default. Products are divided by 255 and rounded:
  // 80 by 10 gives 08, and 80 by 01 is 0.502 and gives 01. In the last case the distance between
  // the rectangles does not fit 32 bits.
  const struct {
    Rect maskRect;
    uint8_t maskDefault;
    Rows result;
  } cases[] = {
      {{11, 20, 13, 22}, 255, {Hex("80 08 10"), Hex("80 18 01")}},
      {{9, 21, 11, 23}, 0, {Hex("00 00 00"), Hex("10 00 00")}},
      {{12, 19, 14, 21}, 255, {Hex("80 80 18"), Hex("80 80 80")}},
      {{12, 19, 14, 21}, 128, {Hex("40 40 18"), Hex("40 40 40")}},
      {{INT32_MIN, 20, INT32_MIN + 2, 22}, 0, {Hex("00 00 00"), Hex("00 00 00")}},
  };
  for (const auto& c : cases) {
    const DibPtr dib = DibOf(8, {Hex("80 80 80"), Hex("80 80 80")});
    EXPECT_EQ(MergeMaskIntoTransparency(dib.get(), {10, 20, 13, 22}, mask.get(), c.maskRect,
                                        c.maskDefault),
              ErrNone);
    EXPECT_EQ(RowsOf(dib), c.result) << c.maskRect.left;
  }
  // Neither rectangle has the 2 x 2 pixels of its DIB.
  EXPECT_EQ(MergeMaskIntoTransparency(mask.get(), {}, mask.get(), {0, 0, 3, 3}, 0),
            ErrInvalidParameter);
}

}  // namespace
}  // namespace stratify
