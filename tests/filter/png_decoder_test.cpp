/*
 * Tests the PNG decoder on files built in memory, most of them two pixels wide with samples given
 * in hex. Decoding yields a colour bitmap and, for files with alpha, a second bitmap of
 * transparency, where 255 is fully transparent. Damaged files give an empty result, while an image
 * too large for memory and errors of the stream arrive as exceptions, and the tests keep these two
 * ways of failing apart.
 */
#include "filter/png_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/file_memory.h"
#include "tests/support/dibs.h"
#include "tests/support/png_builder.h"

namespace stratify {
namespace {

using enum PngType;

std::optional<PngBitmap> Decode(const Bytes& file) {
  CFileMemory stream;
  stream.Attach(file.data(), file.size());
  stream.Open(OpenMode::Read);
  return DecodePngBitmap(stream);
}

// Blue, green and red of each pixel, at any bit count.
std::vector<Bytes> ColoursOf(const DibPtr& dib) {
  // ColoursOf compares bitmaps of different bit counts by their colours; when the expansion leaves
  // no new bitmap, the rows are read from the original.
  DibPtr expanded;
  EXPECT_EQ(ExpandPaletteDib(expanded, *dib), ErrNone);
  return RowsOf(expanded ? expanded : dib);
}

// Entry 0 is red 1, green 2, blue 3 and entry 1 is C8 64 32, so in the bitmaps' order of blue,
// green, red they read 030201 and 3264C8.
const Bytes kPalette = PngChunk("PLTE", Hex("010203 C86432"));

TEST(DecodePngBitmap, DecodesEveryColourTypeAndDepth) {
  // The row 70 at 2 bits holds the samples 1 and 3, which scale by 85 to 55 and FF. Samples of 16
  // bits keep their high byte without rounding: 12FF gives 12. Alpha is turned round, so FE
  // becomes 01.
  const struct {
    PngType type;
    uint8_t depth;
    const char* row;
    int bitCount;
    const char* colours;
    const char* transparency = nullptr;
  } cases[] = {
      {Grey, 1, "40", 1, "000000 FFFFFF"},
      {Grey, 2, "70", 8, "555555 FFFFFF"},
      {Grey, 4, "1F", 24, "111111 FFFFFF"},
      {Grey, 8, "12 FE", 8, "121212 FEFEFE"},
      {Grey, 16, "12FF FE00", 8, "121212 FEFEFE"},
      {Palette, 1, "80", 1, "3264C8 030201"},
      {Palette, 2, "40", 8, "3264C8 030201"},
      {Palette, 4, "10", 24, "3264C8 030201"},
      {Palette, 8, "01 00", 8, "3264C8 030201"},
      {GreyAlpha, 8, "1200 34FE", 8, "121212 343434", "FF 01"},
      {GreyAlpha, 16, "12FF00FF 3400FE00", 8, "121212 343434", "FF 01"},
      {Rgb, 8, "0A141E 010203", 24, "1E140A 030201"},
      {Rgb, 16, "0AFF14FF1EFF 010002000300", 24, "1E140A 030201"},
      {Rgba, 8, "0A141E00 010203FF", 24, "1E140A 030201", "FF 00"},
      {Rgba, 16, "0AFF14FF1EFF00FF 010002000300FF00", 24, "1E140A 030201", "FF 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", depth " << int(c.depth));
    // In an Rgb file a palette is only a suggestion, so its presence must change nothing.
    const Bytes chunks = c.type == Palette || c.type == Rgb ? kPalette : Bytes();
    const auto bitmap = Decode(PngBuilder{c.type, c.depth, 2, {Hex(c.row)}, chunks}.Build());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->colour->BitCount(), c.bitCount);
    EXPECT_EQ(ColoursOf(bitmap->colour), std::vector<Bytes>{Hex(c.colours)});
    EXPECT_EQ(RowsOf(bitmap->transparency),
              c.transparency ? std::vector<Bytes>{Hex(c.transparency)} : std::vector<Bytes>());
  }
}

// The alpha of a tRNS chunk counts as an alpha channel's would: 0 gives a transparency value of
// 255. Palette entries that it leaves out, and colours other than the key, have alpha 255.
TEST(DecodePngBitmap, TakesTheAlphaOfATrnsChunk) {
  // The key is compared before samples are reduced to 8 bits: 12FF and 12FE both come out as 12,
  // but only the first equals the key 12FF and turns transparent. For a palette, alpha 80 gives
  // 255 - 128 = 7F.
  const struct {
    PngType type;
    uint8_t depth;
    const char* row;
    const char* trns;
    const char* colours;
    const char* transparency;
    int bitCount = 24;
  } cases[] = {
      {Palette, 8, "00 01", "00 80", "030201 3264C8", "FF 7F"},
      {Palette, 8, "01 00", "40", "3264C8 030201", "00 BF"},
      {Palette, 1, "40", "FF 00", "030201 3264C8", "00 FF"},
      {Palette, 4, "10", "00 00", "3264C8 030201", "FF FF"},
      {Grey, 8, "12 FE", "0012", "121212 FEFEFE", "FF 00", 8},
      {Grey, 2, "70", "0001", "555555 FFFFFF", "FF 00", 8},
      {Grey, 16, "12FF 12FE", "12FF", "121212 121212", "FF 00", 8},
      {Rgb, 8, "0A141E 010203", "0001 0002 0003", "1E140A 030201", "00 FF"},
      {Rgb, 16, "0AFF14FF1EFF 0AFF14FF1EFE", "0AFF 14FF 1EFF", "1E140A 1E140A", "FF 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", depth " << int(c.depth));
    // PNG requires the palette to stand before tRNS, so the order of this sum matters.
    const Bytes chunks = (c.type == Palette ? kPalette : Bytes()) + PngChunk("tRNS", Hex(c.trns));
    const auto bitmap = Decode(PngBuilder{c.type, c.depth, 2, {Hex(c.row)}, chunks}.Build());
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->colour->BitCount(), c.bitCount);
    EXPECT_EQ(ColoursOf(bitmap->colour), std::vector<Bytes>{Hex(c.colours)});
    EXPECT_EQ(RowsOf(bitmap->transparency), std::vector<Bytes>{Hex(c.transparency)});
  }
}

TEST(DecodePngBitmap, GivesAnInterlacedFileThePixelsOfAPlainOne) {
  const std::pair<PngType, uint8_t> formats[] = {{Grey, 1},      {Grey, 2}, {Grey, 4}, {Grey, 8},
                                                 {GreyAlpha, 8}, {Rgb, 8},  {Rgba, 16}};
  // The generator keeps its default seed, so a failure repeats with the same pixels.
  std::minstd_rand random;
  for (const auto& [type, depth] : formats) {
    // In small images some of the seven interlace passes are empty: 1 x 1 has pixels in the first
    // pass only, 1 x 6 in the first, third, fifth and seventh.
    for (const auto& [width, height] : {std::pair{1u, 1u}, {1u, 6u}, {3u, 1u}, {13u, 11u}}) {
      // Eight bytes a pixel suffice for the widest format here, Rgba at 16 bits.
      PngBuilder png{type, depth, width, std::vector(height, Bytes(width * 8))};
      for (Bytes& row : png.rows) std::ranges::generate(row, [&] { return random() >> 8; });
      const auto plain = Decode(png.Build());
      png.interlaced = true;
      const auto interlaced = Decode(png.Build());
      ASSERT_TRUE(plain && interlaced);
      EXPECT_EQ(ColoursOf(interlaced->colour), ColoursOf(plain->colour)) << int(depth);
      EXPECT_EQ(RowsOf(interlaced->transparency), RowsOf(plain->transparency)) << int(depth);
    }
  }
}

TEST(DecodePngToDib, ReadsFromThePositionAndCountsTheChannels) {
  const Bytes file = BytesOf("name") + PngBuilder{GreyAlpha, 8, 1, {{1, 2}, {3, 4}}}.Build();
  CFileMemory stream;
  stream.Attach(file.data(), file.size());
  stream.Open(OpenMode::Read);
  // Skips the four bytes of "name"; the decoder has to start here, not at the beginning of the
  // stream.
  stream.Seek(4, SeekOrigin::Start);
  const auto decoded = DecodePngToDib(stream);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->channels, 2);
  EXPECT_EQ(RowsOf(decoded->bitmap.colour), (std::vector<Bytes>{{1}, {3}}));
  EXPECT_EQ(RowsOf(decoded->bitmap.transparency), (std::vector<Bytes>{{253}, {251}}));
}

TEST(DecodePngBitmap, PassesOverOtherChunksInSilence) {
  const Bytes chunks = PngChunk("gAMA", Hex("00000001")) + PngChunk("iCCP", BytesOf("broken")) +
                       PngChunk("zTXt", Bytes(9'000'000)) + Hex("00000000 74455874 BAADBAAD") +
                       kPalette;
  // By default libpng prints its warnings to stderr, so an empty capture shows that they are
  // suppressed.
  testing::internal::CaptureStderr();
  const auto bitmap = Decode(PngBuilder{Palette, 8, 1, {{1}}, chunks}.Build());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(ColoursOf(bitmap->colour), std::vector<Bytes>{Hex("3264C8")});
  EXPECT_FALSE(bitmap->transparency);
}

TEST(DecodePngBitmap, RefusesAFileCutAnywhere) {
  Bytes file = PngBuilder{Rgba, 8, 1, {Hex("01020304"), Hex("05060708")}}.Build();
  // The first cut comes before the first attempt, so the whole file is not tried. Even a file that
  // lacks just its last byte, after all the pixels, has to be refused.
  for (file.pop_back(); !file.empty(); file.pop_back()) EXPECT_FALSE(Decode(file)) << file.size();
}

TEST(DecodePngBitmap, RefusesDamagedFiles) {
  const PngBuilder png{Grey, 8, 1, {{7}}};
  const Bytes data = png.ImageData();
  Bytes badCrc = png.Build();
  // The closing IEND chunk takes 12 bytes, so the 13th from the end is the last byte of the image
  // data's CRC.
  badCrc.end()[-13] ^= 1;
  PngBuilder lateChecksum = png;
  // A zlib stream ends in a checksum of 4 bytes. Here all the pixels precede it in one chunk, so a
  // decoder that stops after the last row would miss the wrong value.
  lateChecksum.chunks = PngChunk("IDAT", {data.begin(), data.end() - 4});
  // The sizes are only declared: 100,000 x 100,000 pixels of 4 bytes make 40 GB, and at the
  // largest size the byte count exceeds 64 bits. Both must end in an empty result, not an
  // exception.
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"wrong CRC", badCrc},
      {"wrong checksum in a chunk of its own", lateChecksum.Build(1, Hex("BAADBAAD"))},
      {"a row is missing", png.Build(2, data)},
      {"no palette", PngBuilder{Palette, 8, 1, {{0}}}.Build()},
      {"unknown critical chunk", PngBuilder{Grey, 8, 1, {{0}}, PngChunk("NEWS", {})}.Build()},
      // Making its bitmap would throw.
      {"40 GB in a few bytes", PngBuilder{Rgba, 8, 100'000, {}}.Build(100'000, data)},
      {"the largest size", PngBuilder{Rgba, 16, INT32_MAX, {}}.Build(INT32_MAX, data)},
  };
  for (const auto& c : cases) EXPECT_FALSE(Decode(c.file)) << c.what;
}

TEST(DecodePngBitmap, TakesAVeryWideImageThatIsPackedTightly) {
  // The width is one above libpng's default limit of a million, and a row of zeros shrinks about a
  // thousandfold, so neither the limit nor a small file may count as damage.
  const auto bitmap = Decode(PngBuilder{Grey, 8, 1'000'001, {Bytes(1'000'001)}}.Build());
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->colour->Width(), 1'000'001);
}

TEST(DecodePngBitmap, TellsAnImageThatIsTooLargeFromADamagedOne) {
  // Deflate can expand data about 1032 times, so 500,000 bytes could hold these 30,000 rows of
  // 15,001 bytes. The size alone does not prove damage, and the error has to be the one for
  // memory.
  const Bytes file = PngBuilder{Grey, 4, 30'000, {}}.Build(30'000, Bytes(500'000));
  EXPECT_EQ(ErrorCodeOf([&] { Decode(file); }), ErrOutOfMemory);
}

TEST(DecodePngBitmap, PassesOnWhatTheStreamThrows) {
  CFileMemory closed;
  EXPECT_EQ(ErrorCodeOf([&] { DecodePngBitmap(closed); }), ErrInvalidState);
}

}  // namespace
}  // namespace stratify
