/*
 * Tests the PNG encoders by writing to a memory stream and reading the file back with libpng,
 * untransformed, so that type, depth and samples are compared as stored. One encoder takes a
 * single bitmap, the other a colour bitmap with an optional transparency bitmap. The predicted
 * size of a stored file is held against the length that the fast encoder really writes. The last
 * tests cover refusals, which must leave the stream empty, and errors of the stream, which must
 * reach the caller.
 */
#include "filter/png_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/file_memory.h"
#include "filter/png_context.h"
#include "tests/support/dibs.h"
#include "tests/support/png_builder.h"

namespace stratify {
namespace {

using enum PngType;

// A file as libpng reads it.
struct Image {
  PngType type{};
  int depth = 0;
  std::vector<Bytes> rows;
  Bytes palette;
};

Image ReadBack(CFileMemory& stream) {
  stream.Seek(0, SeekOrigin::Start);
  PngContext context(stream, PngContext::Direction::Read);
  const png_structp png = context.Png();
  const png_infop info = context.Info();
  Image image;
  // A file that libpng rejects comes back without rows, so the caller's comparison of rows fails.
  if (!context.Run([&] { png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr); })) return image;
  image.type = static_cast<PngType>(png_get_color_type(png, info));
  image.depth = png_get_bit_depth(png, info);
  for (uint8_t* row : std::span(png_get_rows(png, info), png_get_image_height(png, info))) {
    // The rows belong to libpng and go with the context, so they are copied.
    image.rows.emplace_back(row, row + png_get_rowbytes(png, info));
  }
  png_colorp palette = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &palette, &count);
  // Without a palette chunk the count stays 0 and the result is empty.
  image.palette = BytesOf({reinterpret_cast<uint8_t*>(palette), count * sizeof *palette});
  return image;
}

Image Encode(const PackedDib& dib, const PngOptions& options = {}) {
  CFileMemory stream(OpenMode::ReadWrite);
  EXPECT_TRUE(EncodeDibToPng(stream, dib, options));
  return ReadBack(stream);
}

TEST(EncodeDibToPng, WritesEachDepth) {
  // 1F82 is the little-endian value 821F: the top bit is ignored, red is 0, green 16 and blue 31,
  // and 16 * 255 / 31 is cut to 131, or 83. At 32 bits the fourth byte is inverted, 28 to D7, or
  // set to 0 by zeroAlpha; with cmyk the bytes keep their order and zeroAlpha has no effect.
  const struct {
    int bitCount;
    PngOptions options;
    const char* pixels;
    PngType type;
    const char* samples;
  } cases[] = {
      {1, {}, "A5", Palette, "A5"},
      {4, {}, "12 3F", Palette, "12 3F"},
      {8, {.expand16To24 = true, .allFilters = true}, "01 02 FF", Palette, "01 02 FF"},
      {16, {}, "0102 0304", GreyAlpha, "0102 0304"},
      {16, {.expand16To24 = true}, "007C 1F82", Rgb, "FF0000 0083FF"},
      {24, {.allFilters = true}, "0A141E 010203", Rgb, "1E140A 030201"},
      {32, {}, "0A141E28 010203FF", Rgba, "1E140AD7 03020100"},
      {32, {.zeroAlpha = true}, "0A141E28", Rgba, "1E140A00"},
      {32, {.zeroAlpha = true, .cmyk = true}, "0A141E28 010203FF", Rgba, "0A141ED7 01020300"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.samples);
    const Bytes top = Hex(c.pixels);
    // The second row is all zeros, so rows written upside down would fail the check of the first.
    const Image image = Encode(*DibOf(c.bitCount, {top, Bytes(top.size())}), c.options);
    EXPECT_EQ(image.type, c.type);
    EXPECT_EQ(image.depth, std::min(c.bitCount, 8));
    ASSERT_EQ(image.rows.size(), 2u);
    EXPECT_EQ(image.rows[0], Hex(c.samples));
  }
}

TEST(EncodeDibToPng, TakesThePaletteFromTheColourTableOrMakesAGreyOne) {
  // Only the two entries in use are written, each turned from blue, green, red into red, green,
  // blue.
  PackedDib twoColours({.width = 1, .height = 1, .bitCount = 8, .coloursUsed = 2});
  twoColours.ColourTable()[1] = {50, 100, 200};
  EXPECT_EQ(Encode(twoColours).palette, Hex("000000 C86432"));

  Bytes ramp;
  for (int level = 0; level < 256; ++level) ramp.insert(ramp.end(), 3, level);
  // With no colour count given, the palette is a ramp of all 256 greys.
  EXPECT_EQ(Encode(PackedDib({.width = 1, .height = 1, .bitCount = 8})).palette, ramp);
}

TEST(EncodeDibToPng, ExpandsBitFieldsByTheirMasks) {
  PackedDib dib(
      {.width = 2, .height = 1, .bitCount = 16, .compression = DibCompression::BitFields});
  // The first three entries of the colour table hold the masks in little-endian order, here F800
  // for red and 07E0 for green. The pixel F81F gives red 31 of 31, and its low bits, which no mask
  // covers, are dropped. The pixel 0400 gives green 32 of 63, which is 129, or 81. A mask of zero
  // has to yield 0 and not upset the scaling.
  dib.ColourTable()[0] = {0x00, 0xF8};
  dib.ColourTable()[1] = {0xE0, 0x07};  // And no bits for blue.
  std::ranges::copy(Hex("1FF8 0004"), dib.Row(0).begin());
  EXPECT_EQ(Encode(dib, {.expand16To24 = true}).rows, std::vector<Bytes>{Hex("FF0000 008100")});
}

TEST(EncodeDibToPng, ExpandsRunLengthDataInsideTheBitmap) {
  // Rows run from the bottom up. 0003 starts a literal of three bytes, padded to an even count;
  // 0000 ends the row, 0001 the bitmap, and 0002 moves right and up by the next two bytes. In "a
  // move", 05 lands in column 0, the move by 2 and 1 leads to column 3 of the top row, and 06
  // lands there. What falls outside the bitmap is dropped, but its bytes are still consumed.
  const struct {
    const char* what;
    const char* data;
    const char* top;
    const char* bottom;
  } cases[] = {
      {"runs and literals", "0003 01020300 0109 0000 0207 0001 0208", "07070000", "01020309"},
      {"a move", "0105 0002 0201 0106", "00000006", "05000000"},
      {"beyond the row", "FF01 0004 02020202 0000 0303 0003 04050600", "03030304", "01010101"},
      {"beyond the top", "0002 0002 0401", "00000000", "00000000"},
      {"cut in a literal", "0004 0102", "00000000", "01020000"},
      {"cut in a move", "0101 0002 01", "00000000", "01000000"},
  };
  for (const auto& c : cases) {
    const Bytes data = Hex(c.data);
    // The image size is that of the data exactly, so in the cut cases the decoder must stop there
    // and leave the remaining pixels 0.
    PackedDib dib({.width = 4,
                   .height = 2,
                   .bitCount = 8,
                   .compression = DibCompression::Rle8,
                   .imageSize = static_cast<uint32_t>(data.size())});
    std::ranges::copy(data, dib.Pixels().begin());
    EXPECT_EQ(Encode(dib).rows, (std::vector<Bytes>{Hex(c.top), Hex(c.bottom)})) << c.what;
  }
}

TEST(EncodeDibAlphaToPng, JoinsColourAndTransparency) {
  const DibPtr grey = DibOf(8, {Hex("01 02"), Hex("03 04")});
  const DibPtr colour = DibOf(24, {Hex("0A141E 010203"), Hex("040506 070809")});
  const DibPtr alpha = DibOf(8, {Hex("FF 00"), Hex("10 20")});
  // Inverting turns a transparency of 10 into an alpha of EF. Grey without transparency is written
  // as a palette image. A 32-bit bitmap on its own passes through byte for byte, whereas
  // EncodeDibToPng reorders its colours and inverts the fourth byte.
  const struct {
    DibPtr colour;
    DibPtr transparency;
    bool invert;
    PngType type;
    std::vector<Bytes> rows;
  } cases[] = {
      {colour, alpha, true, Rgba, {Hex("1E140A00 030201FF"), Hex("060504EF 090807DF")}},
      {colour, alpha, false, Rgba, {Hex("1E140AFF 03020100"), Hex("06050410 09080720")}},
      {grey, alpha, true, GreyAlpha, {Hex("0100 02FF"), Hex("03EF 04DF")}},
      {grey, alpha, false, GreyAlpha, {Hex("01FF 0200"), Hex("0310 0420")}},
      {colour, nullptr, true, Rgb, {Hex("1E140A 030201"), Hex("060504 090807")}},
      {grey, nullptr, true, Palette, RowsOf(grey)},
      {DibOf(32, {Hex("01020304")}), nullptr, true, Rgba, {Hex("01020304")}},
  };
  for (const auto& c : cases) {
    CFileMemory stream(OpenMode::ReadWrite);
    ASSERT_TRUE(EncodeDibAlphaToPng(stream, *c.colour, c.transparency.get(), {c.invert}));
    const Image image = ReadBack(stream);
    EXPECT_EQ(image.type, c.type);
    EXPECT_EQ(image.rows, c.rows);
  }
}

TEST(EncodeDibAlphaToPng, StoresTheRowsAsTheyAreOnlyWhenFast) {
  const DibPtr dib = DibOf(8, {Bytes(500, 7)});
  // One row as stored: the filter byte 0, then 500 pairs of grey and alpha, all 7 because the
  // bitmap serves as its own transparency. Compressed data would not contain this run.
  const Bytes unfiltered = Bytes{0} + Bytes(1000, 7);
  for (bool fast : {false, true}) {
    CFileMemory stream(OpenMode::Create);
    ASSERT_TRUE(EncodeDibAlphaToPng(stream, *dib, dib.get(), {.fast = fast}));
    EXPECT_EQ(!std::ranges::search(stream.Contents(), unfiltered).empty(), fast);
  }
}

uint64_t StoredSize(int64_t width, int64_t height, int bitCount, bool transparency) {
  const DibPtr colour = MakeDib(width, height, bitCount);
  const DibPtr alpha = transparency ? MakeDib(width, height, 8) : nullptr;
  CFileMemory stream(OpenMode::ReadWrite);
  EXPECT_TRUE(EncodeDibAlphaToPng(stream, *colour, alpha.get(), {.fast = true}));
  const uint64_t predicted = StoredPngSize(*colour, alpha.get());
  // The check is made here, so callers that need no number can ignore the result.
  EXPECT_EQ(predicted, stream.Contents().size())
      << width << " x " << height << ", " << bitCount << (transparency ? " and 8" : "");
  return predicted;
}

// The record of a stored PNG declares its size before the first byte, so the size has to be the
// encoder's to the byte: where zlib cuts its blocks depends on the length of the rows and on how
// full the output is, around 32 and 64 KiB, and small images have a small window.
TEST(StoredPngSize, IsTheSizeOfTheStoredFile) {
  // With alpha, 8191 pixels of 24 bits make a row of 32,765 bytes counting the filter byte, and
  // 8192 make 32,769, so the two lie on either side of 32 KiB.
  const struct {
    int64_t width, height;
    int bitCount;
    bool transparency;
  } cases[] = {
      {1, 1, 8, true},      {1, 1, 24, true},     {3, 2, 8, false},      {5, 3, 1, false},
      {7, 1, 4, false},     {2, 2, 24, false},    {10, 10, 24, true},    {121, 1, 8, true},
      {122, 1, 8, true},    {2000, 4, 8, true},   {2000, 5, 8, true},    {300, 300, 24, true},
      {8191, 1, 24, true},  {8192, 3, 24, true},  {16384, 1, 8, true},   {16384, 2, 24, true},
      {1, 30000, 24, true}, {1, 40000, 8, true},  {100'000, 3, 8, true}, {640, 480, 24, true},
      {4096, 64, 24, true}, {12032, 9, 24, true}, {9933, 7, 24, true},   {20000, 5, 8, false},
  };
  for (const auto& c : cases) StoredSize(c.width, c.height, c.bitCount, c.transparency);
  // Going up by 37 pixels shifts where the rows end within zlib's blocks; at 24 bits with alpha
  // the data grows from 250 to 599,650 bytes.
  for (int64_t width = 1; width < 3000; width += 37) {
    StoredSize(width, 50, 24, true);
    StoredSize(width, 61, 8, true);
  }
}

TEST(StoredPngSize, DoesNotDependOnThePixels) {
  const DibPtr colour = MakeDib(700, 90, 24);
  const DibPtr alpha = MakeDib(700, 90, 8);
  // Noise is compared with the untouched bitmaps that StoredSize makes, so a size that varied with
  // the content would differ.
  std::ranges::copy(Noise(colour->Pixels().size()), colour->Pixels().begin());
  std::ranges::copy(Noise(alpha->Pixels().size()), alpha->Pixels().begin());
  CFileMemory stream(OpenMode::ReadWrite);
  ASSERT_TRUE(EncodeDibAlphaToPng(stream, *colour, alpha.get(), {.fast = true}));
  EXPECT_EQ(stream.Contents().size(), StoredSize(700, 90, 24, true));
}

TEST(StoredPngSize, IsZeroForBitmapsThatTheEncoderRefuses) {
  // Zero means that there is no stored form: 32 bits beside a transparency, heights that differ,
  // or 2 bits a pixel.
  EXPECT_EQ(StoredPngSize(*MakeDib(2, 2, 32), MakeDib(2, 2, 8).get()), 0u);
  EXPECT_EQ(StoredPngSize(*MakeDib(2, 2, 24), MakeDib(2, 3, 8).get()), 0u);
  EXPECT_EQ(StoredPngSize(*MakeDib(2, 2, 2), nullptr), 0u);
}

TEST(PngEncoders, RefuseBitmapsWithoutAPngForm) {
  CFileMemory stream(OpenMode::Create);
  EXPECT_FALSE(EncodeDibToPng(stream, *MakeDib(2, 2, 2), {}));
  // With a transparency the colour must have 8 or 24 bits, and the transparency 8 bits and the
  // same width and height; each pair breaks one of these rules.
  const std::pair<DibPtr, DibPtr> cases[] = {
      {MakeDib(2, 2, 32), MakeDib(2, 2, 8)}, {MakeDib(2, 2, 16), MakeDib(2, 2, 8)},
      {MakeDib(2, 2, 1), MakeDib(2, 2, 8)},  {MakeDib(2, 2, 24), MakeDib(2, 2, 1)},
      {MakeDib(2, 2, 24), MakeDib(1, 2, 8)}, {MakeDib(2, 2, 24), MakeDib(2, 3, 8)},
  };
  for (const auto& [colour, transparency] : cases) {
    EXPECT_FALSE(EncodeDibAlphaToPng(stream, *colour, transparency.get(), {}));
  }
  // Checked after all the refusals: each has to come before the PNG signature is written.
  EXPECT_TRUE(stream.Contents().empty());
}

TEST(PngEncoders, WriteMoreThanAMillionPixelsASide) {
  // The width exceeds libpng's default limit of a million, for writing and for reading back. At 1
  // bit a pixel the row takes 1,000,008 / 8 = 125,001 bytes.
  EXPECT_EQ(Encode(*MakeDib(1'000'008, 1, 1)).rows, std::vector<Bytes>{Bytes(125'001)});
}

TEST(PngEncoders, PassOnWhatTheStreamThrows) {
  // The signature and header take 33 bytes and fit into 50, so the stream fails in the middle of
  // the file, and its own error must come out instead of a plain false.
  Bytes room(50);
  CFileMemory stream;
  stream.Attach(room.data(), room.size());
  stream.Open(OpenMode::Create);
  EXPECT_EQ(ErrorCodeOf([&] { (void)EncodeDibToPng(stream, *MakeDib(9, 9, 24), {}); }),
            ErrOutOfMemory);
}

}  // namespace
}  // namespace stratify
