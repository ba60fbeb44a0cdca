/*
 * Builds whole documents in memory, reads them with ReadPsd and compares the rows of the resulting
 * bitmaps, for layers and for the composite, which comes back as the only layer of a document
 * without any. Rows are expected in bitmap order: blue, green, red for colour, and inverted values
 * for CMYK and 1-bit data. The later tests feed in damaged or huge input and check both the error
 * code and which layers survive it. The builders change in place, so shared ones are copied before
 * they are extended.
 */
#include <gmock/gmock.h>

#include "psd/pack_bits_reader.h"
#include "tests/support/dibs.h"
#include "tests/support/read_psd.h"

namespace stratify {
namespace {

using ::testing::ElementsAre;
using Rows = std::vector<Bytes>;

// Rectangles are left, top, right, bottom, so this layer is two pixels wide and one high.
LayerBuilder Pair() { return LayerBuilder().At({0, 0, 2, 1}); }

PsdBuilder Grey() { return PsdBuilder().Mode(ColourMode::Greyscale); }

// A 16-bit sample keeps its high byte without rounding: 01FF becomes 01. Bitmap and CMYK samples
// are inverted, so F0 becomes 0F and FF becomes 00; in the bitmap the unused bits after the ninth
// pixel are inverted as well.
TEST(PixelReading, DecodesEachModeAndDepthInLayersAndComposites) {
  const struct {
    const char* what;
    ColourMode mode;
    uint16_t depth;
    int32_t width;
    std::vector<const char*> fileRows;  // Two of each channel.
    Rows pixels;
  } cases[] = {
      {"bitmap", ColourMode::Bitmap, 1, 9, {"F080", "0000"}, {Hex("0F7F"), Hex("FFFF")}},
      {"grey", ColourMode::Greyscale, 8, 3, {"010102", "030405"}, {Hex("010102"), Hex("030405")}},
      {"grey 16",
       ColourMode::Greyscale,
       16,
       2,
       {"01FF02FF", "03030400"},
       {Hex("0102"), Hex("0304")}},
      {"RGB",
       ColourMode::Rgb,
       8,
       2,
       {"1112", "1314", "2122", "2324", "3132", "3334"},
       {Hex("312111 322212"), Hex("332313 342414")}},
      {"RGB 16",
       ColourMode::Rgb,
       16,
       1,
       {"11AA", "12AA", "21AA", "22AA", "31AA", "32AA"},
       {Hex("312111"), Hex("322212")}},
      {"CMYK",
       ColourMode::Cmyk,
       8,
       1,
       {"FF", "00", "FE", "01", "FD", "02", "FC", "03"},
       {Hex("00010203"), Hex("FFFEFDFC")}},
      {"CMYK 16",
       ColourMode::Cmyk,
       16,
       1,
       {"FF11", "0011", "FE11", "0111", "FD11", "0211", "FC11", "0311"},
       {Hex("00010203"), Hex("FFFEFDFC")}},
  };
  for (const auto& c : cases) {
    for (const auto encode : {RawData, RleData}) {
      SCOPED_TRACE(std::string(c.what) + (encode == RawData ? ", raw" : ", RLE"));
      Rows all;
      for (const char* row : c.fileRows) all.push_back(Hex(row));
      LayerBuilder layer = LayerBuilder().At({5, 5, 5 + c.width, 7});
      // Channels are added from the last to the first, so they must be placed by their id and not
      // by their position in the file. The composite has no ids and takes its channels in order.
      for (int id = all.size() / 2 - 1; id >= 0; --id) {
        layer.Channel(id, encode({all[2 * id], all[2 * id + 1]}));
      }
      const PsdBuilder file = PsdBuilder().Mode(c.mode).Depth(c.depth).Size(c.width, 2);
      for (const PsdBuilder& whole :
           {PsdBuilder(file).Layer(layer), PsdBuilder(file).Composite(encode(all))}) {
        const PsdLayerRecord read = ReadPsd(whole).layers.at(0);
        EXPECT_EQ(RowsOf(read.colourDib), c.pixels);
        EXPECT_EQ(read.cmykSource, c.mode == ColourMode::Cmyk);
        EXPECT_EQ(read.greySource, c.mode == ColourMode::Greyscale);
      }
    }
  }
}

TEST(PixelReading, GivesAnIndexedDocumentItsColours) {
  // The colour mode data end before the blue of entry 2.
  Bytes colours(512 + 2);
  // The table holds 256 reds, then 256 greens, then the blues, of which only entries 0 and 1 are
  // present. Entry 1 is red 10, green 20, blue 30; entry 2 has red 40 and a blue that must be read
  // as 0.
  colours[1] = 10, colours[256 + 1] = 20, colours[512 + 1] = 30, colours[2] = 40;
  const PsdBuilder file = PsdBuilder().Mode(ColourMode::Indexed).Size(3, 1).ColourModeData(colours);
  const Bytes indices = {1, 2, 0};
  for (const auto encode : {RawData, RleData}) {
    SCOPED_TRACE(encode == RawData ? "raw" : "RLE");
    const DibPtr composite =
        ReadPsd(PsdBuilder(file).Composite(encode({indices}))).layers.at(0).colourDib;
    // The composite keeps its indices and gets a colour table, whereas the layer below is expanded
    // to three bytes a pixel: index 1 becomes 1E140A, that is blue 30, green 20, red 10.
    EXPECT_THAT(RowsOf(composite), ElementsAre(indices));
    EXPECT_EQ(composite->ColourTable()[1], (DibColour{30, 20, 10}));
    EXPECT_EQ(composite->ColourTable()[2], (DibColour{0, 0, 40}));

    const LayerBuilder layer =
        LayerBuilder().At({0, 0, 3, 1}).Channel(0, encode({indices})).Alpha(7);
    const PsdLayerRecord read = ReadPsd(PsdBuilder(file).Layer(layer)).layers.at(0);
    EXPECT_THAT(RowsOf(read.colourDib), ElementsAre(Hex("1E140A 000028 000000")));
    EXPECT_THAT(RowsOf(read.transparencyDib), ElementsAre(Bytes(3, 7)));
  }
}

// A count byte n up to 7F copies n + 1 bytes, one above 80 repeats the next byte 257 - n times,
// and 80 does nothing: FF07 gives 0707. Input left over once the row is full is ignored. A run
// that does not fit the row, or that lacks its bytes, is dropped whole, and the rest of the row is
// zero.
TEST(PixelReading, DecodesPackBits) {
  const struct {
    const char* source;
    const char* row;
  } cases[] = {
      {"80 FF07 01 0809", "07070809"}, {"FD05 0009", "05050505"}, {"0001 FD02", "01000000"},
      {"0001 02 0203", "01000000"},    {"0001 FF", "01000000"},   {"", "00000000"},
  };
  for (const auto& c : cases) {
    // Filled with EE so that bytes the decoder leaves untouched would show.
    Bytes row(4, 0xEE);
    DecodePackBits(Hex(c.source), row);
    EXPECT_EQ(row, Hex(c.row)) << c.source;
  }
}

TEST(PixelReading, FillsUpTheRowsOfALayerThatAreCutShort) {
  // After the RLE marker come three row lengths, 2, FFFF and 2. The first row decodes to a single
  // 05 and is filled up with 0. The second claims more than is there and takes the remaining FF06,
  // which gives 0606. Nothing is left for the third, which becomes zero.
  const Bytes data = Hex("0001 0002 FFFF 0002  0005  FF06");
  const ReadOutcome read = ReadPsd(Grey().Layer(LayerBuilder().At({0, 0, 2, 3}).Channel(0, data)));
  EXPECT_THAT(RowsOf(read.layers.at(0).colourDib),
              ElementsAre(Hex("0500"), Hex("0606"), Hex("0000")));
}

TEST(PixelReading, ReadsCompositeRunsAsOneStream) {
  // The table covers the alpha channel too. What the runs have too much is dropped.
  const Bytes data = Hex("0001") + Bytes(12) + Hex("02 010203  80 FC04  01 0506");
  EXPECT_THAT(RowsOf(ReadPsd(Grey().Channels(2).Size(2, 3).Composite(data)).layers.at(0).colourDib),
              ElementsAre(Hex("0102"), Hex("0404"), Hex("0506")));

  // The pattern repeats every 251 bytes, which does not divide the row length of 500, so
  // neighbouring rows differ and a slip by one row or a few bytes shows.
  Rows large(300, Bytes(500));
  for (size_t i = 0; i < 300 * 500; ++i) large[i / 500][i % 500] = i % 251;
  for (const Bytes& image : {RawData(large), RleData(large)}) {
    EXPECT_TRUE(RowsOf(ReadPsd(Grey().Size(500, 300).Composite(image)).layers.at(0).colourDib) ==
                large);
  }
}

TEST(PixelReading, ReadsTransparencyAndMaskAndStepsOverOtherChannels) {
  // The unused channels carry compression codes 2 and 3, which would be an error if they were
  // decoded. The colour channel is added last, so it is found only if the others are stepped over
  // by their stated length.
  LayerBuilder layer = Pair().Channel(-3, Hex("0003 01")).Alpha(9);
  for (int16_t id = 1; id < 30; ++id) layer.Channel(id, Hex("0002"));
  layer.Mask({4, 5, 5, 7}, 255, RleData({{1}, {2}})).Fill({3});
  const PsdLayerRecord read = ReadPsd(Grey().Layer(layer)).layers.at(0);
  EXPECT_THAT(RowsOf(read.colourDib), ElementsAre(Hex("0303")));
  EXPECT_THAT(RowsOf(read.transparencyDib), ElementsAre(Hex("0909")));
  EXPECT_THAT(RowsOf(read.maskDib), ElementsAre(Hex("01"), Hex("02")));
  EXPECT_EQ(read.maskRect, (Rect{4, 5, 5, 7}));
  EXPECT_EQ(read.maskDefault, 255);
}

// Without usable samples the mask shrinks to a single pixel of its default value, and a mask that
// is switched off gives no bitmap at all. In a document 300000 pixels square, a mask of full size
// would need 90 billion bytes.
TEST(PixelReading, SpendsNothingOnMasksWithoutEffectOrPixels) {
  const struct {
    const char* what;
    LayerBuilder layer;
    Rows mask;
  } cases[] = {
      {"switched off", Pair().Mask({0, 0, 1, 1}, 0, RawData({{0}}), 2), {}},
      {"empty rectangle", Pair().Mask({}, 0, RawData({})), {{0}}},
      {"no samples", Pair().Mask({0, 0, 9, 9}, 255, {}).Channel(-1, {}), {{255}}},
      {"no mask data", Pair().Channel(-2, RawData({{0, 0}})), {{255}}},
  };
  // Taken by value because Fill changes the layer.
  for (auto c : cases) {
    const ReadOutcome read = ReadPsd(Grey().Size(300000, 300000).Layer(c.layer.Fill({1})));
    EXPECT_EQ(read.error, ErrNone) << c.what;
    EXPECT_EQ(RowsOf(read.layers.at(0).maskDib), c.mask) << c.what;
  }
}

// The second layer has its right edge before its left one, which counts as empty and not as an
// error. Neither empty layer gets a bitmap, and the layer above them is still read.
TEST(PixelReading, TakesAnEmptyLayerInEveryMode) {
  for (uint16_t mode = 0; mode <= 4; ++mode) {
    const ReadOutcome read = ReadPsd(PsdBuilder()
                                         .Mode(ColourMode{mode})
                                         .Layer(LayerBuilder().Fill({0, 0, 0, 0}))
                                         .Layer(LayerBuilder().At({5, 5, 0, 9}).Channel(0, {}))
                                         .Layer(Pair().Fill({1, 2, 3, 4})));
    ASSERT_EQ(read.error, ErrNone) << mode;
    EXPECT_TRUE(!read.layers[0].colourDib && !read.layers[1].colourDib && read.layers[2].colourDib);
  }
}

TEST(PixelReading, KeepsTheLayersAroundOneThatFails) {
  // The same data serve all three channels, so the rectangle and the data alone decide how the
  // layer fails.
  const auto rgb = [](const Rect& rect, const Bytes& data) {
    return LayerBuilder().At(rect).Channel(0, data).Channel(1, data).Channel(2, data);
  };
  const struct {
    const char* what;
    LayerBuilder layer;
    BErrorCode error;
  } cases[] = {
      {"no blue", Pair().Alpha(1).Fill({1, 2}), ErrInvalidParameter},
      {"ZIP", rgb({0, 0, 1, 1}, Hex("0002 789C")), ErrUnsupportedCompression},
      {"ZIP mask", LayerBuilder().Mask({0, 0, 1, 1}, 0, Hex("0003 789C")),
       ErrUnsupportedCompression},
      {"no data", rgb({0, 0, 1, 1}, {}), ErrInvalidPsd},
      {"short raw rows", rgb({0, 0, 20000, 20000}, Hex("0000 01")), ErrInvalidPsd},
      {"short row table", rgb({0, 0, 20000, 20000}, Hex("0001 0000")), ErrInvalidPsd},
      {"vast rows of nothing", rgb({0, 0, 600'000'000, 1}, Hex("0001 0000")), ErrInvalidPsd},
      {"too large", rgb({0, 0, 30000, 30000}, Hex("0000")), ErrOutOfMemory},
      {"largest", rgb({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, Hex("0001")), ErrOutOfMemory},
  };
  const LayerBuilder sound = Pair().Fill({1, 2, 3});
  // What a failing layer claims of the memory that RLE rows may take is not spent.
  const LayerBuilder packed = Pair()
                                  .Channel(0, RleData({{1, 1}}))
                                  .Channel(1, RleData({{2, 2}}))
                                  .Channel(2, RleData({{3, 3}}));
  // The first two large sizes need 1.2 and 1.8 billion bytes and fail for want of data, without
  // the memory being the reason. At 30000 by 30000 the 2.7 billion bytes are refused as too large.
  // The largest rectangle has a width of 4294967295, which no signed 32-bit difference can hold.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadOutcome read = ReadPsd(PsdBuilder().Layer(sound).Layer(c.layer).Layer(packed));
    EXPECT_EQ(read.error, c.error);
    ASSERT_EQ(read.layers.size(), 3u);
    EXPECT_TRUE(read.layers[0].colourDib);
    // Transparency goes with the colours: the layer without blue has a sound alpha channel, and
    // still neither bitmap is kept.
    EXPECT_FALSE(read.layers[1].colourDib || read.layers[1].transparencyDib);
    EXPECT_THAT(RowsOf(read.layers[2].colourDib), ElementsAre(Hex("030201 030201")));
  }
}

// A missing colour channel is the weakest error. It is reported only if no other layer fails in
// another way, whether that layer lies above or below. Reading goes on after each failure, so the
// first and last layers keep their colours.
TEST(PixelReading, AnswersAFailureOfAnotherKindBeforeAMissingColourChannel) {
  const LayerBuilder noBlue = Pair().Fill({1, 2});
  const LayerBuilder zip = Pair().Channel(0, Hex("0002 789C"));
  const struct {
    const char* what;
    std::vector<LayerBuilder> layers;
    BErrorCode error;
  } cases[] = {
      {"ZIP above", {noBlue, zip}, ErrUnsupportedCompression},
      {"ZIP below", {zip, noBlue}, ErrUnsupportedCompression},
      {"cut above", {noBlue, noBlue, Pair().Channel(0, {})}, ErrInvalidPsd},
      {"two without blue", {noBlue, noBlue}, ErrInvalidParameter},
  };
  for (const auto& c : cases) {
    PsdBuilder file = PsdBuilder().Layer(Pair().Fill({1, 2, 3}));
    for (const LayerBuilder& layer : c.layers) file.Layer(layer);
    const ReadOutcome read = ReadPsd(file.Layer(Pair().Fill({4, 5, 6})));
    EXPECT_EQ(read.error, c.error) << c.what;
    EXPECT_TRUE(read.layers.at(0).colourDib && read.layers.back().colourDib) << c.what;
  }
}

TEST(PixelReading, RefusesAChannelThatRunsPastTheSection) {
  // One byte is missing at the end, so the last channel reaches just past the section.
  Bytes section = PsdBuilder().Layer(Pair().Fill({1})).LayerInfo();
  section.pop_back();
  EXPECT_EQ(ReadPsd(Grey().LayerSection(section)).error, ErrInvalidPsd);

  // Then the data of the layers above lie past it too.
  const LayerBuilder endless = Pair().Channel(0, RawData({{1, 2}}), 0x7FFFFFFF);
  const ReadOutcome read = ReadPsd(Grey().Layer(endless).Layer(Pair().Fill({3})));
  EXPECT_EQ(read.error, ErrInvalidPsd);
  ASSERT_EQ(read.layers.size(), 2u);
  EXPECT_FALSE(read.layers[0].colourDib || read.layers[1].colourDib);
}

// Composite data that end too early answer ErrFileRead, where a layer answers ErrInvalidPsd. The
// RLE case offers 2 bytes that unpack to 257 - 129 = 128 pixels, for a row of two billion.
TEST(PixelReading, RefusesCompositesItCannotRead) {
  const struct {
    const char* what;
    PsdBuilder file;
    BErrorCode error;
  } cases[] = {
      {"ZIP", PsdBuilder().Composite(Hex("0002 789C")), ErrUnsupportedCompression},
      {"1-bit RGB", PsdBuilder().Depth(1), ErrUnsupportedChannels},
      {"8-bit bitmap", PsdBuilder().Mode(ColourMode::Bitmap), ErrUnsupportedChannels},
      {"no area", PsdBuilder().Size(0, 1), ErrInvalidParameter},
      {"vast, raw", PsdBuilder().Size(20000, 20000), ErrFileRead},
      {"vast, RLE", Grey().Size(2'000'000'000, 1).Composite(Hex("0001 0002 8100")), ErrFileRead},
      {"too large", PsdBuilder().Size(UINT32_MAX, UINT32_MAX), ErrOutOfMemory},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadPsd(c.file).error, c.error) << c.what;
}

}  // namespace
}  // namespace stratify
