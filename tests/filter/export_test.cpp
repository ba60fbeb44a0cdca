/*
 * Builds documents as lists of native records, exports them through a FilterClient to a.psd in a
 * temporary folder, and compares what ReadPsdFile finds there with what went in. Objects name
 * their bitmap by its record number, counted from 1 at the start of the stream, so in {kPage,
 * Black(1, 1), ...} the bitmap is number 2. Native coordinates are millipoints counted upwards
 * from the bottom of the page, while the expected rectangles are pixels counted downwards from the
 * top. The conversion resolution and the choices made in PrepareExport outlast a single export, so
 * the order of calls within a test matters.
 */
#include <gmock/gmock.h>

#include <limits>
#include <optional>

#include "common/byte_reader.h"
#include "common/file_memory.h"
#include "filter/export_record_handler.h"
#include "filter/png_encoder.h"
#include "filter/strings.h"
#include "native/conversion_dpi.h"
#include "platform/unicode.h"
#include "psd/reader.h"
#include "tests/support/dibs.h"
#include "tests/support/filter/dialog_user.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/memory_stream.h"
#include "tests/support/message_box_log.h"
#include "tests/support/native_document.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

using Layers = std::vector<PsdLayerRecord>;

// 100 x 50 pixels at the 96 dpi that these tests start with, where a pixel is 750 millipoints.
const NativeRecord kPage = PageRecord(75000, 37500);

Bytes Png(const DibPtr& colour, const DibPtr& transparency = nullptr) {
  CFileMemory png(OpenMode::Create);
  EXPECT_TRUE(EncodeDibAlphaToPng(png, *colour, transparency.get(), {.invertAlpha = true}));
  return BytesOf(png.Contents());
}

NativeRecord Bitmap(const DibPtr& colour, const DibPtr& transparency = nullptr) {
  return BitmapRecord(Png(colour, transparency));
}

NativeRecord Black(int width, int height) { return Bitmap(MakeDib(width, height, 24)); }

// At a pixel of kPage.
NativeRecord Object(int32_t bitmap, int32_t left = 0, int32_t top = 0) {
  // Turns a row counted from the top into a height above the bottom of the 50 pixel page: top 20
  // becomes (50 - 20) * 750 = 22,500. The point is the top left corner of the bitmap.
  return BitmapObjectRecord(bitmap, left * 750, (50 - top) * 750);
}

class Export : public ::testing::Test {
 protected:
  // The resolution is shared by the whole process and an export leaves its own behind. Without the
  // reset before and after, a test that exports at 150 dpi would shift the pixels of the next one,
  // since kPage and Object count on 750 millipoints a pixel.
  Export() { ConversionDpi() = kDefaultDpi; }
  ~Export() override { ConversionDpi() = kDefaultDpi; }

  Outcome Run(const Bytes& stream) {
    MemoryStream input(stream);
    const Outcome outcome = client_.Export(folder_.PathOf(u"a.psd"), &input);
    // The export must give back every reference it took, because `input` lives on the stack and is
    // gone when Run returns.
    EXPECT_EQ(input.references, 1u);
    return outcome;
  }

  // The layers that our own reader finds in the exported file.
  Layers Exported(const NativeRecords& records) {
    // A failed expectation does not stop the helper, so it may return no layers or those of an
    // older file. Callers therefore check the size first or use at(), which throws on an empty
    // list instead of reading past it.
    EXPECT_EQ(Run(NativeStream(records)), Outcome{S_OK});
    PsdReadResult read = ReadPsdFile(folder_.PathOf(u"a.psd"));
    EXPECT_EQ(read.error, ErrNone);
    return std::move(read.layers);
  }

  // Members are destroyed in reverse order, so the folder outlives the client that writes into it.
  TempFolder folder_;
  FilterClient client_;
  MessageBoxLog boxes_;
};

TEST_F(Export, WritesEachLayerWithItsBitmapAndFlags) {
  // One row of two pixels, with three colour bytes and one opacity byte for each.
  const std::vector<Bytes> colours{Hex("010203 040506")}, opacities{Hex("FF 40")};
  const Layers layers = Exported({ResolutionRecord(72.5),
                                  PageRecord(144000, 72000),
                                  Bitmap(DibOf(24, colours), DibOf(8, opacities)),
                                  {TagLayerDetails32, Le32(0x9) + LeName(u"Locked")},
                                  BitmapObjectRecord(3, 10000, 62000),
                                  {TagLayerDetailsAlt, Hex("04") + LeName(u"Hidden")},
                                  BitmapObjectRecord(3, 0, 0)});
  ASSERT_THAT(layers, SizeIs(2));
  // 144,000 millipoints at 72.5 dpi are 145 pixels, and 72,000 are 72.5, which rounds up to 73.
  EXPECT_EQ(layers[0].layerRect, (Rect{0, 0, 145, 73}));
  EXPECT_EQ(layers[0].resolution, 73);
  EXPECT_EQ(layers[0].name, u"Locked");
  // The height above the bottom is rounded before it is taken from the rounded page: 62,000
  // millipoints are 62.4 pixels, so the top is 73 - 62 = 11. Measured from the top edge it would
  // be 10.
  EXPECT_EQ(layers[0].placement, (Rect{10, 11, 12, 12}));
  // Bit 0x8 locks and bit 0x4 hides, whether the flags come as 32 bits, as for the first layer, or
  // as a single byte, as for the second.
  EXPECT_TRUE(layers[0].locked && !layers[0].hidden);
  EXPECT_TRUE(!layers[1].locked && layers[1].hidden);
  // Both objects name bitmap 3, so showing it in one layer must not use it up for the next.
  for (const PsdLayerRecord& layer : layers) {
    EXPECT_EQ(RowsOf(layer.colourDib), colours);
    EXPECT_EQ(RowsOf(layer.transparencyDib), opacities);
  }
}

TEST_F(Export, FindsThePngBehindTheNameOfItsBitmap) {
  const std::vector<Bytes> colours{Hex("010203")};
  // The units of the first two hold the bytes 89 50 4E 47, unaligned and aligned.
  for (const std::u16string_view name : {u"\u897F\u4E50G", u"\u5089\u474E", u"", u"bitmap"}) {
    // Those four bytes also begin the signature of a PNG file, and the name stands before the file
    // in the record. A search for them alone would start decoding inside the name.
    const Layers layers = Exported(
        {kPage, BitmapRecord(Png(DibOf(24, colours)), name), LayerRecord(u"a"), Object(2)});
    EXPECT_EQ(RowsOf(layers.at(0).colourDib), colours) << Utf16ToUtf8(name);
  }
}

// A PNG file larger than the part of a record that is held is read from the stream, up to the end
// of its record, whatever follows it there.
TEST_F(Export, ReadsALargeBitmapFromTheStream) {
  // Noise hardly compresses, which keeps the PNG file large. Each of the 160 rows takes 800 bytes:
  // 600 of colour for 200 pixels, then 200 of opacity. The size assertion below guards the premise
  // of the test.
  const Bytes noise = Noise(4 * 200 * 160);
  std::vector<Bytes> colours, opacities;
  for (auto row = noise.begin(); row != noise.end(); row += 4 * 200) {
    colours.emplace_back(row, row + 3 * 200);
    opacities.emplace_back(row + 3 * 200, row + 4 * 200);
  }
  NativeRecord large = Bitmap(DibOf(24, colours), DibOf(8, opacities));
  ASSERT_GT(large.payload.size(), 100'000u);
  // The same PNG file with 70,000 more bytes behind it inside the record, which must not disturb
  // the decoding.
  const NativeRecord trailing{TagBitmapPng, large.payload + Noise(70'000)};
  for (const NativeRecord& bitmap : {large, trailing}) {
    const Layers layers = Exported({kPage, bitmap, LayerRecord(u"a"), Object(2, 3, 4)});
    ASSERT_THAT(layers, SizeIs(1));
    EXPECT_EQ(layers[0].placement, (Rect{3, 4, 203, 164}));
    EXPECT_EQ(RowsOf(layers[0].colourDib), colours);
    EXPECT_EQ(RowsOf(layers[0].transparencyDib), opacities);
  }

  // Cut inside the image data, and right behind the PNG file, before its record ends.
  for (const size_t cut : {size_t{80'000}, large.payload.size()}) {
    const Bytes stream = NativeStream({kPage, trailing, LayerRecord(u"a"), Object(2)});
    // The cut is counted from the start of the bitmap's payload, which lies behind the magic, two
    // record headers of 8 bytes, and the page's payload. In the second case the image is complete,
    // yet the export still fails because its record is not.
    const size_t end = NativeMagic().size() + 2 * 8 + kPage.payload.size() + cut;
    EXPECT_EQ(Run({stream.begin(), stream.begin() + static_cast<ptrdiff_t>(end)}),
              FailureWithMessage(ErrFileRead))
        << cut;
  }
}

TEST_F(Export, PlacesBitmapsAtTheNearestPixel) {
  // Each axis is rounded by itself, and the row is then taken from 50: y = 30,375 is 40.5 pixels,
  // rounds to 41 and gives top 9. Negative values round to the nearest pixel as well, so -1,124
  // gives -1 and -1,126 gives -2. A position beyond 50,000 becomes 0, as with left 50,001 and top
  // 60,050, whereas -60,000 is kept.
  const struct {
    int32_t x, y, left, top;
  } cases[] = {
      {7500, 30000, 10, 10},  {7874, 30375, 10, 9},
      {-750, -750, -1, 51},   {-1124, -374, -1, 50},
      {-1126, -376, -2, 51},  {37'500'000, 38250, 50000, -1},
      {37'500'750, 0, 0, 50}, {-45'000'000, -45'000'000, -60000, 0},
  };
  for (const auto& c : cases) {
    const Layers layers =
        Exported({kPage, Black(1, 1), LayerRecord(u"a"), BitmapObjectRecord(2, c.x, c.y)});
    EXPECT_EQ(layers.at(0).placement, (Rect{c.left, c.top, c.left + 1, c.top + 1})) << c.x;
  }
}

TEST_F(Export, TakesTransparencyOnlyFromTheAttributesOfTheLastBitmap) {
  // The first byte is transparency, not opacity: 0x7F is 127, and 255 - 127 gives the 128 expected
  // below. The second byte, 02, selects Multiply.
  const NativeRecord multiply{TagFlatTransparency, Hex("7F 02")};
  const NativeRecord unknown{9999};
  // TagDown opens the list of children of the record before it and TagUp closes it. The
  // transparency counts only directly in the first such list of the last bitmap object. Nested
  // lists must be matched up correctly on the way, even one that follows another TagUp and so
  // belongs to no record.
  const struct {
    const char* what;
    NativeRecords rest;
    int opacity;
    BlendMode blend;
  } cases[] = {
      {"below it", {{TagDown}, multiply, {TagUp}}, 128, BlendMode::Multiply},
      {"beside it", {multiply}, 255, BlendMode::Normal},
      {"after it", {{TagDown}, {TagUp}, {TagDown}, multiply}, 255, BlendMode::Normal},
      {"an earlier one's", {{TagDown}, multiply, {TagUp}, Object(2)}, 255, BlendMode::Normal},
      {"below it, after an unknown record's children",
       {{TagDown}, unknown, {TagDown}, unknown, {TagDown}, {TagUp}, {TagUp}, multiply, {TagUp}},
       128,
       BlendMode::Multiply},
      {"below an unknown record",
       {{TagDown}, unknown, {TagDown}, multiply, {TagUp}, {TagUp}},
       255,
       BlendMode::Normal},
      {"below it, after a bitmap transparency's children",
       {{TagDown}, {TagBitmapTransparency, Bytes(47)}, {TagDown}, {TagUp}, multiply, {TagUp}},
       128,
       BlendMode::Multiply},
      {"below it, after a value's children and a list of no record",
       {{TagDown}, {TagObjectValue}, {TagDown}, {TagUp}, {TagDown}, {TagUp}, multiply, {TagUp}},
       128,
       BlendMode::Multiply},
      {"below a value",
       {{TagDown}, {TagObjectValue}, {TagDown}, multiply, {TagUp}, {TagUp}},
       255,
       BlendMode::Normal},
  };
  for (const auto& c : cases) {
    // Every case starts with the same visible object, and `rest` follows directly behind it, so a
    // leading TagDown opens the children of Object(2).
    NativeRecords records{kPage, Black(1, 1), LayerRecord(u"a"), Object(2)};
    records.insert(records.end(), c.rest.begin(), c.rest.end());
    const PsdLayerRecord layer = Exported(records).at(0);
    EXPECT_EQ(layer.opacity, c.opacity) << c.what;
    EXPECT_EQ(layer.blendMode, c.blend) << c.what;
  }
}

TEST_F(Export, ShowsTheLastBitmapOfALayerWhereAnUnknownOneLeavesIt) {
  // The page is record 1, so the bitmaps are 2, 3 and 4. The first Object(2) stands before any
  // layer and shows nothing. Object(1, 20, 20) names the page, which is no bitmap, so the layer
  // keeps number 3 at (5, 5). Number 4 is not a PNG file, which does no harm while no object shows
  // it.
  const Layers layers = Exported({kPage,
                                  Black(1, 1),
                                  Black(2, 2),
                                  BitmapRecord(BytesOf("never shown")),
                                  Object(2),
                                  LayerRecord(u"a"),
                                  Object(2),
                                  Object(3, 5, 5),
                                  {TagDown},
                                  {TagUp},
                                  Object(1, 20, 20),
                                  {TagDown},
                                  {TagFlatTransparency, Hex("7F 02")},
                                  {TagUp}});
  ASSERT_THAT(layers, SizeIs(1));
  ASSERT_TRUE(layers[0].colourDib);
  EXPECT_EQ(layers[0].colourDib->Width(), 2);
  EXPECT_EQ(layers[0].placement, (Rect{5, 5, 7, 7}));
  EXPECT_EQ(layers[0].opacity, 128);  // The unknown bitmap's object still gives its attributes.
  EXPECT_EQ(layers[0].blendMode, BlendMode::Multiply);
}

TEST_F(Export, PassesOverTheChildrenOfRecordsWhoseChildrenItDoesNotRead) {
  // Each of these would show if it were read: a second layer, a moved bitmap, another resolution,
  // a thumbnail that fails to decode, a text. The empty list at the end checks that nested lists
  // are counted, so that the skipping does not stop at the inner TagUp.
  const NativeRecords hidden{LayerRecord(u"hidden"),
                             Object(2, 5, 5),
                             ResolutionRecord(4000),
                             {TagThumbnail, BytesOf("no JPEG")},
                             {TagTextStory, Bytes(12)},
                             {TagDown},
                             {TagUp}};
  for (const NativeTag tag :
       {NativeTag{7777}, TagObjectValue, TagBitmapTransparency, TagAttributesEnd, TagPageInfo}) {
    NativeRecords records{kPage, Black(1, 1), LayerRecord(u"a"), Object(2, 1, 1), {tag}, {TagDown}};
    records.insert(records.end(), hidden.begin(), hidden.end());
    // The first TagUp closes the skipped list, and reading resumes with the record behind it.
    records.insert(records.end(), {{TagUp}, {TagFlatTransparency, Hex("7F 02")}});
    const Layers layers = Exported(records);
    ASSERT_THAT(layers, SizeIs(1)) << tag;
    EXPECT_EQ(layers[0].name, u"a") << tag;
    EXPECT_EQ(layers[0].placement, (Rect{1, 1, 2, 2})) << tag;
    EXPECT_EQ(layers[0].resolution, 96) << tag;
    EXPECT_EQ(layers[0].opacity, 255) << tag;  // Beside the bitmap object, not below it.
  }
}

TEST_F(Export, TakesTheAttributesOfABitmapObjectBeforeTheFirstLayerAtItsLevel) {
  const NativeRecord multiply{TagFlatTransparency, Hex("7F 02")};
  // The object shows no bitmap, since no layer has begun, but its child list can still give
  // attributes to a layer that begins inside it. That holds only in the second case. In the others
  // the transparency comes before the layer, below the layer's own details, or after a TagUp has
  // left the object's level.
  const struct {
    const char* what;
    NativeRecords records;
    int opacity;
  } cases[] = {
      {"below it", {Object(2), {TagDown}, multiply, {TagUp}, LayerRecord(u"a")}, 255},
      {"with a layer among them",
       {Object(2), {TagDown}, LayerRecord(u"a"), multiply, {TagUp}},
       128},
      {"below the next layer's details",
       {Object(2), LayerRecord(u"a"), {TagDown}, multiply, {TagUp}},
       255},
      {"after its level", {Object(2), {TagUp}, LayerRecord(u"a"), {TagDown}, multiply}, 255},
  };
  for (const auto& c : cases) {
    NativeRecords records{kPage, Black(1, 1)};
    records.insert(records.end(), c.records.begin(), c.records.end());
    const PsdLayerRecord layer = Exported(records).at(0);
    EXPECT_FALSE(layer.colourDib) << c.what;
    EXPECT_EQ(layer.opacity, c.opacity) << c.what;
  }
}

TEST_F(Export, WidensPaletteBitmapsForEveryLayerThatShowsThem) {
  // Both bitmaps are eight pixels wide with only the leftmost using entry 1; in the 1 bit row that
  // is the top bit of 0x80.
  for (const DibPtr& dib : {DibOf(8, {Hex("01 00 00 00 00 00 00 00")}), DibOf(1, {Hex("80")})}) {
    dib->ColourTable()[1] = {10, 20, 30};
    const Layers layers =
        Exported({kPage, Bitmap(dib), LayerRecord(u"a"), Object(2), LayerRecord(u"b"), Object(2)});
    ASSERT_THAT(layers, SizeIs(2));
    for (const PsdLayerRecord& layer : layers) {
      // Entry 1 becomes 0A 14 1E, and the other seven pixels become 21 zero bytes. The second
      // layer must get the same row, so the bitmap may not be widened a second time for it.
      EXPECT_THAT(RowsOf(layer.colourDib), ElementsAre(Hex("0A141E") + Bytes(21)));
    }
  }
}

TEST_F(Export, KeepsTheNameAndFlagsOfLayersWithoutBitmap) {
  // The emoji takes two UTF-16 units, the 255th and 256th. A cut after 255 would leave half of the
  // pair, so the name has to end after 254.
  const std::u16string longName = std::u16string(254, u'n') + u"\U0001F600 and more";
  const Layers layers = Exported({kPage,
                                  Black(1, 1),
                                  LayerRecord(longName, 0x04),
                                  LayerRecord(u"Text", 0x0C),
                                  {TagTextStory, Bytes(12)},
                                  Object(2)});
  ASSERT_THAT(layers, SizeIs(2));
  EXPECT_EQ(layers[0].name, longName.substr(0, 254));
  EXPECT_EQ(layers[1].name, u"Text");
  EXPECT_TRUE(layers[1].locked);
  for (const PsdLayerRecord& layer : layers) {
    // The text layer has an empty placement too, although Object(2) follows its story: a layer
    // with text does not show the bitmap.
    EXPECT_TRUE(layer.hidden && layer.placement.IsEmpty());
    EXPECT_EQ(layer.opacity, 255);
  }
}

TEST_F(Export, CropsToTheBitmapsUnlessTheWholePageIsChosen) {
  const NativeRecords records{kPage,
                              Black(20, 20),
                              Black(10, 10),
                              LayerRecord(uR"(G\a)"),
                              Object(2, 10, 20),
                              LayerRecord(u"b"),
                              Object(3, 50, 5),
                              LayerRecord(u"empty")};
  ASSERT_EQ(client_.PrepareExport(), Outcome{S_OK});
  Layers layers = Exported(records);
  // The group around the first layer adds a record below and one above it, so the layers with
  // bitmaps are at 1 and 3, and the empty one is at 4.
  ASSERT_THAT(layers, SizeIs(5));
  // The bitmaps cover (10, 20) to (30, 40) and (50, 5) to (60, 15), together (10, 5) to (60, 40),
  // which is 50 by 35. Every placement then moves by -10 and -5.
  EXPECT_EQ(layers[0].layerRect, (Rect{0, 0, 50, 35}));
  EXPECT_EQ(layers[0].resolution, 96);
  EXPECT_EQ(layers[1].name, uR"(G\a)");
  EXPECT_EQ(layers[1].placement, (Rect{0, 15, 20, 35}));
  EXPECT_EQ(layers[3].placement, (Rect{40, 0, 50, 10}));
  // With no bitmap there is nothing to crop to, and the page keeps its size.
  EXPECT_EQ(Exported({kPage, LayerRecord(u"empty")}).at(0).layerRect, (Rect{0, 0, 100, 50}));

  const DialogUser user({{.scope = Scope::WholePage}});
  // The scope now comes from the dialog, as `user` answers it, and replaces the cropping for the
  // exports that follow.
  ASSERT_EQ(client_.PrepareExport({}), Outcome{S_OK});
  layers = Exported(records);
  EXPECT_EQ(layers.at(1).layerRect, (Rect{0, 0, 100, 50}));
  EXPECT_EQ(layers.at(1).placement, (Rect{10, 20, 30, 40}));
}

// A layer of text of `width` by `height` pixels, or of point text without them, whose anchor is at
// a pixel of a page 300 pixels high. The matrix turns it a quarter to the left.
NativeRecords TextLayer(int32_t x, int32_t y, int32_t width = 0, int32_t height = 0,
                        bool turned = false) {
  // The height again counts from the bottom, here of 300 pixels: y = 100 gives 200 * 750 =
  // 150,000.
  const Bytes anchor = Le32(x * 750) + Le32((300 - y) * 750) + Le32(0);
  NativeRecords records{
      LayerRecord(u"text"),
      turned ? NativeRecord{TagTextStoryMatrix,
                            Le32(0) + Le32(0x10000) + Le32(-0x10000) + Le32(0) + anchor}
             : NativeRecord{TagTextStory, anchor},
      {TagDown},
      {TagTextBoxWidth, Le32(width * 750) + Hex(width ? "01" : "00")}};
  // Point text gets no height record at all, while its width record is still written, with zero
  // and the byte 00.
  if (height) records.push_back({TagTextBoxHeight, Le32(height * 750)});
  records.insert(
      records.end(),
      {{TagParagraph}, {TagTextString, LeUnits(u"Heading")}, {TagParagraphEnd}, {TagUp}});
  return records;
}

// The translation of the text's transform.
std::pair<double, double> AnchorOf(const PsdLayerRecord& layer) {
  ByteReader block(layer.engineData);
  // The block starts with a 2 byte version and the four doubles of the matrix; the translation is
  // the fifth and sixth double.
  block.Skip(2 + 4 * sizeof(double));
  const double x = block.Double();
  return {x, block.Double()};
}

TEST_F(Export, CropsToTheBoxesAndAnchorsOfTextsToo) {
  const NativeRecord page = PageRecord(225000, 225000);  // 300 pixels a side.
  const NativeRecords bitmap{Black(4, 4), LayerRecord(u"bitmap"),
                             BitmapObjectRecord(2, 10 * 750, 290 * 750)};  // At (10, 10).
  const auto join = [](std::initializer_list<NativeRecords> parts) {
    NativeRecords all;
    for (const NativeRecords& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  using Anchor = std::pair<double, double>;
  // The bitmap covers (10, 10) to (14, 14). A heading adds only its anchor, so anchors at (5, 245)
  // and (25, 195) give a canvas from (5, 10) to (25, 245), 20 by 235. The box adds (50, 100) to
  // (90, 120). Turned to the left it runs upwards from its anchor, over (50, 60) to (70, 100),
  // which gives 60 by 90. Anchors alone enclose no area, so the page stays whole.
  const struct {
    const char* what;
    NativeRecords records;
    Rect canvas;
    std::vector<Anchor> anchors;  // Of the texts, after the bitmap's.
  } cases[] = {
      {"headings beside a bitmap",
       join({{page}, bitmap, TextLayer(5, 245), TextLayer(25, 195)}),
       {0, 0, 20, 235},
       {{0, 235}, {20, 185}}},
      {"a box beside a bitmap",
       join({{page}, bitmap, TextLayer(50, 100, 40, 20)}),
       {0, 0, 80, 110},
       {{40, 90}}},
      {"a turned box beside a bitmap",
       join({{page}, bitmap, TextLayer(50, 100, 40, 20, true)}),
       {0, 0, 60, 90},
       {{40, 90}}},
      {"a box alone", join({{page}, TextLayer(50, 100, 40, 20)}), {0, 0, 40, 20}, {{0, 0}}},
      {"headings alone, which keep the page",
       join({{page}, TextLayer(5, 245), TextLayer(25, 195)}),
       {0, 0, 300, 300},
       {{5, 245}, {25, 195}}},
  };
  ASSERT_EQ(client_.PrepareExport(), Outcome{S_OK});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Layers layers = Exported(c.records);
    ASSERT_FALSE(layers.empty());
    EXPECT_EQ(layers[0].layerRect, c.canvas);
    std::vector<Anchor> anchors;
    for (const PsdLayerRecord& layer : layers) {
      // Only text layers carry engine data, which leaves the bitmap's layer out of the comparison.
      if (!layer.engineData.empty()) anchors.push_back(AnchorOf(layer));
    }
    EXPECT_EQ(anchors, c.anchors);
  }
}

// A box of `width` by 1 pixels at the top left of kPage, stretched by the story's `stretch` and
// scaled across by the matrix's `scale`, both 16.16.
NativeRecords BoxText(int32_t width, int64_t stretch = 0x10000, int64_t scale = 0x10000) {
  // The widths are multiplied in 64 bits, and both factors come as 64 bit values because one case
  // passes 0x80000000, which does not fit a signed 32 bit integer.
  return {LayerRecord(u"text"),
          {TagTextStoryMatrix,
           Le32(scale) + Le32(0) + Le32(0) + Le32(0x10000) + Le32(0) + Le32(50 * 750) + Le32(0)},
          {TagDown},
          {TagTextBoxWidth, Le32(int64_t{width} * 750) + Hex("01")},
          {TagTextBoxHeight, Le32(750)},
          {TagAspectRatio, Le32(stretch)},
          {TagParagraph},
          {TagTextString, LeUnits(u"Heading")},
          {TagParagraphEnd},
          {TagUp}};
}

TEST_F(Export, RefusesATextThatReachesBeyondWhatAFileHolds) {
  const NativeRecords bitmap{Black(10, 10), LayerRecord(u"bitmap"), Object(2)};
  const auto join = [](std::initializer_list<NativeRecords> parts) {
    NativeRecords all{kPage};
    for (const NativeRecords& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // 100,000 pixels times 32,768 or 32,767 are about 3.3 billion, beyond the 2,147,483,647 of a
  // signed 32 bit integer. In the last case each box stays within it, at 60,000 * 32,767 =
  // 1,966,020,000, but one reaches right and the other left, so only the width across both
  // overflows.
  const struct {
    const char* what;
    NativeRecords records;
  } cases[] = {
      {"a box of 30,001 pixels", join({bitmap, BoxText(30'001)})},
      {"a box stretched beyond 31 bits", join({bitmap, BoxText(100'000, int64_t{32768} << 16)})},
      {"a box scaled beyond 31 bits", join({bitmap, BoxText(100'000, 0x10000, 0x7FFF0000)})},
      {"such a box alone", join({BoxText(100'000, 0x10000, 0x7FFF0000)})},
      {"boxes that reach 31 bits either way",
       join({bitmap, BoxText(60'000, 0x10000, 0x7FFF0000), BoxText(60'000, 0x10000, -0x7FFF0000)})},
  };
  const Outcome tooLarge = FailureWithMessage(static_cast<uint32_t>(StringId::PageTooLarge));
  // The text is refused in both scopes, even where the canvas would stay at 100 by 50 because the
  // whole page is written.
  for (const auto& [scope, canvas] : {std::pair{Scope::VisibleObjects, Rect{0, 0, 29'990, 10}},
                                      {Scope::WholePage, Rect{0, 0, 100, 50}}}) {
    const DialogUser user({{.scope = scope}});
    ASSERT_EQ(client_.PrepareExport({}), Outcome{S_OK});
    // Written anew for each scope, since the successful export at the end of the loop replaces the
    // file.
    folder_.Write(u"a.psd", BytesOf("old"));
    for (const auto& c : cases) {
      EXPECT_EQ(Run(NativeStream(c.records)), tooLarge) << c.what;
      EXPECT_EQ(folder_.Read(u"a.psd"), BytesOf("old")) << c.what;
    }
    // A box just within the limit still passes. Cropped, the canvas takes its width from the box
    // and its height from the bitmap of 10 pixels.
    EXPECT_EQ(Exported(join({bitmap, BoxText(29'990)})).at(0).layerRect, canvas);
  }
}

// A host that goes on after the refusal gets no file at another resolution than it asked for.
TEST_F(Export, IsRefusedAfterAPrepareExportThatRefusedItsResolution) {
  const NativeRecords document{kPage, Black(1, 1), LayerRecord(u"a"), Object(2)};
  const Outcome wrongDpi = FailureWithMessage(static_cast<uint32_t>(StringId::WrongDpiValue));
  folder_.Write(u"a.psd", BytesOf("old"));
  for (const std::u16string_view option : {u"dpi=5", u"dpi=9000"}) {
    // The refusal is remembered: the export that follows fails with the same message before it
    // touches the old file.
    ASSERT_EQ(client_.PrepareExport({u"silent", option}), wrongDpi);
    EXPECT_EQ(Run(NativeStream(document)), wrongDpi) << Utf16ToUtf8(option);
    EXPECT_EQ(folder_.Read(u"a.psd"), BytesOf("old"));
  }
  // A PrepareExport that succeeds lifts the refusal, and dpi=0 is accepted where 5 is not.
  ASSERT_EQ(client_.PrepareExport({u"silent", u"dpi=0"}), Outcome{S_OK});
  EXPECT_THAT(Exported(document), SizeIs(1));
  EXPECT_THAT(boxes_.lines, ElementsAre());
}

// A document keeps the resolution that its file had, as an import of one at 1 dpi leaves it.
TEST_F(Export, KeepsAResolutionThatTheDialogWouldNotOffer) {
  for (const double dpi : {1.0, 11.5, 9000.0, 65535.0}) {
    // An inch is 72,000 millipoints, so ten pixels are 720,000 / dpi: 80 millipoints at 9,000 dpi.
    // The page thus stays small at every resolution.
    const auto tenPixels = static_cast<uint32_t>(720'000 / dpi);
    const Layers layers = Exported({ResolutionRecord(dpi), PageRecord(tenPixels, tenPixels),
                                    Black(1, 1), LayerRecord(u"a"), Object(2)});
    ASSERT_THAT(layers, SizeIs(1)) << dpi;
    // Halves round up, so 11.5 is stored as 12. The 9,000 that PrepareExport refuses as an option
    // is kept when the document brings it.
    EXPECT_EQ(layers[0].resolution, static_cast<int32_t>(dpi + 0.5)) << dpi;
  }
}

TEST_F(Export, TakesOnlyTheResolutionFromTheExportBefore) {
  // This export fails at its last record, with a page, a bitmap, a layer, an open child list and a
  // thumbnail already read. The thumbnail would fail too if it were decoded, so the outcome shows
  // that it was still waiting when the export stopped.
  EXPECT_EQ(Run(NativeStream({ResolutionRecord(150),
                              kPage,
                              Black(1, 1),
                              LayerRecord(u"old"),
                              Object(3),
                              {TagDown},
                              {TagThumbnail, BytesOf("no JPEG")},
                              ResolutionRecord(1e9)})),
            FailureWithMessage(ErrWrongResolution));

  // Record 3 was a bitmap in the failed document but is the object itself here, so the first layer
  // gets an image only if old bitmaps are still around. An opacity other than 255 would likewise
  // mean that the old object's open list was still in force.
  const Layers layers = Exported({LayerRecord(u"empty"),
                                  {TagFlatTransparency, Hex("7F 02")},
                                  Object(3),
                                  Black(3, 2),
                                  LayerRecord(u"new"),
                                  BitmapObjectRecord(4, 0, 0)});
  ASSERT_THAT(layers, SizeIs(2));
  EXPECT_FALSE(layers[0].colourDib);
  EXPECT_EQ(layers[0].opacity, 255);
  EXPECT_EQ(layers[0].layerRect, (Rect{0, 0, 3, 2}));  // Without a page, the bitmap's size.
  // This document has no resolution record and goes on with the 150 dpi of the failed one.
  EXPECT_EQ(layers[0].resolution, 150);
}

TEST_F(Export, TakesAsManyLayersAsItsLimitAndSaysSoOfOneMore) {
  // One more record than the limit, because the first is then replaced by the page.
  NativeRecords records(1 + kMaxExportLayers, LayerRecord(u"a"));
  records[0] = kPage;
  EXPECT_THAT(Exported(records), SizeIs(1024));
  const Bytes before = folder_.Read(u"a.psd");
  records.push_back(LayerRecord(u"a"));
  EXPECT_EQ(Run(NativeStream(records)),
            (Outcome{DISP_E_EXCEPTION,
                     "The document has more layers than an export to PSD takes, which is at most "
                     "1,024. Merge or remove layers and export it again."}));
  EXPECT_EQ(folder_.Read(u"a.psd"), before);
}

// A layer in groups of its own, `depth` deep.
NativeRecord LayerInGroups(int index, int depth) {
  std::u16string path;
  // Index 3 at depth 2 gives 3\3\a. A different index for each layer keeps the layers from sharing
  // groups, so every level adds two records to the file.
  for (int level = 0; level < depth; ++level) path += Utf8ToUtf16(std::to_string(index)) + u"\\";
  return LayerRecord(path + u"a");
}

TEST_F(Export, TakesAsManyLayerRecordsAsAFileHoldsAndSaysSoOfOneMore) {
  // 1,023 layers and 15,872 groups, each of which takes two records: 32,767.
  NativeRecords records{kPage};
  for (int i = 0; i < 1023; ++i) records.push_back(LayerInGroups(i, i < 527 ? 16 : 15));
  EXPECT_THAT(Exported(records), SizeIs(32767));
  const Bytes before = folder_.Read(u"a.psd");

  const Outcome tooMany{DISP_E_EXCEPTION,
                        "The document has more layers and groups than a PSD file holds, which is "
                        "at most 32,767, each group counting as two. Remove groups or layers and "
                        "export it again."};
  // This makes 1,024 layers, still within the limit on layers, so it is the 32,768th record that
  // is refused. The second document has 1,024 * (1 + 2 * 16) = 33,792.
  records.push_back(LayerRecord(u"one more"));
  EXPECT_EQ(Run(NativeStream(records)), tooMany);
  records.assign({kPage});
  for (int i = 0; i < 1024; ++i) records.push_back(LayerInGroups(i, 16));
  EXPECT_EQ(Run(NativeStream(records)), tooMany);
  EXPECT_EQ(folder_.Read(u"a.psd"), before);
}

TEST_F(Export, ReportsEveryFailureAndLeavesTheOldFile) {
  const NativeRecord layer = LayerRecord(u"a");
  const auto atDpi = [&](double dpi, const NativeRecord& page = kPage) {
    return NativeStream({ResolutionRecord(dpi), page, layer});
  };
  NativeRecord cutPng = Black(4, 4);
  // Cut before the stream is built, so that the PNG file ends early but the records behind it are
  // still there.
  cutPng.payload.resize(60);
  const Outcome unreadable = FailureWithMessage(ErrFileRead);
  const Outcome unfit = FailureWithMessage(ErrInvalidParameter);
  const Outcome tooLarge = FailureWithMessage(static_cast<uint32_t>(StringId::PageTooLarge));
  const Outcome wrongDpi = FailureWithMessage(ErrWrongResolution);
  // The resolution is judged as rounded: 0.49 and -0.25 become 0, and 65,535.5 becomes 65,536,
  // more than 16 bits hold. Page sizes are judged in pixels, with 30,000 a side as the most. At 72
  // dpi a pixel is 1,000 millipoints, so 30,001,000 is one too many, and A4 at 4,000 dpi is 33,071
  // wide.
  const struct {
    const char* what;
    Bytes stream;
    Outcome outcome;
  } cases[] = {
      {"wrong magic", BytesOf("no record stream"), {E_FAIL}},
      {"no end", NativeMagic() + Framed({kPage, layer}), unreadable},
      {"no PNG", NativeStream({kPage, BitmapRecord({}), layer, Object(2)}), unreadable},
      {"cut PNG", NativeStream({kPage, cutPng, layer, Object(2)}), unreadable},
      {"no layers",
       NativeStream({kPage, Black(1, 1), Object(2)}),
       {DISP_E_EXCEPTION,
        "The document has no layers, and a PSD file needs at least one. Add a layer and export it "
        "again."}},
      {"thumbnail", NativeStream({kPage, layer, {TagThumbnail, BytesOf("no JPEG")}}),
       FailureWithMessage(ErrCorruptJpeg)},
      {"NaN dpi", atDpi(std::numeric_limits<double>::quiet_NaN()), wrongDpi},
      {"infinite dpi", atDpi(std::numeric_limits<double>::infinity()), wrongDpi},
      {"negative dpi", atDpi(-96), wrongDpi},
      {"no dpi", atDpi(0), wrongDpi},
      {"a dpi that rounds to none", atDpi(-0.25), wrongDpi},
      {"a dpi too small to round to one", atDpi(0.49), wrongDpi},
      {"too many dpi for a file", atDpi(65535.5), wrongDpi},
      {"the largest page at the most dpi", atDpi(8192, PageRecord(1000, UINT32_MAX)), tooLarge},
      {"huge page", atDpi(72, PageRecord(2'000'000'000, UINT32_MAX)), tooLarge},
      {"A4 at 4,000 dpi", atDpi(4000, PageRecord(595'276, 841'890)), tooLarge},
      {"30,001 pixels wide", atDpi(72, PageRecord(30'001'000, 1000)), tooLarge},
      {"30,001 pixels high", atDpi(72, PageRecord(1000, 30'001'000)), tooLarge},
  };
  folder_.Write(u"a.psd", BytesOf("old"));
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.stream), c.outcome) << c.what;
    EXPECT_EQ(folder_.Read(u"a.psd"), BytesOf("old")) << c.what;
    // No unfinished file may stay beside the old one either.
    EXPECT_THAT(folder_.Names(), ElementsAre(u"a.psd")) << c.what;
  }
  EXPECT_THAT(boxes_.lines, SizeIs(0));

  // Run would name the file a.psd, so this export is called directly. A file that cannot be
  // created is also reported in a message box, unlike the failures above.
  MemoryStream input(NativeStream({kPage, layer}));
  EXPECT_EQ(client_.Export(folder_.PathOf(u""), &input), FailureWithMessage(ErrFileCreate));
  EXPECT_THAT(boxes_.lines, SizeIs(1));
}

TEST_F(Export, MeasuresThePageThatItWritesAfterCropping) {
  const NativeRecord layer = LayerRecord(u"a");
  // The limit applies to the canvas that is written, not to the page. A4 at 4,000 dpi is too large
  // as a whole but passes when cropped to a bitmap of 2 by 1. On the small kPage, bitmaps at
  // columns 0 and 30,000 need a canvas 30,001 wide and are refused. A side of exactly 30,000, from
  // 22,500,000 / 750, is allowed.
  const struct {
    const char* what;
    bool crop;
    NativeRecords records;
    std::optional<Rect> canvas;  // Nothing when the export is refused.
  } cases[] = {
      {"30,000 pixels wide", false, {PageRecord(22'500'000, 750), layer}, Rect{0, 0, 30000, 1}},
      {"30,000 pixels high", false, {PageRecord(750, 22'500'000), layer}, Rect{0, 0, 1, 30000}},
      {"A4 at 4,000 dpi around one bitmap",
       true,
       {ResolutionRecord(4000), PageRecord(595'276, 841'890), Black(2, 1), layer,
        BitmapObjectRecord(3, 18000, 36000)},
       Rect{0, 0, 2, 1}},
      {"bitmaps 30,001 pixels apart",
       true,
       {kPage, Black(1, 1), layer, Object(2), LayerRecord(u"b"), Object(2, 30000, 0)},
       std::nullopt},
  };
  const Outcome tooLarge = FailureWithMessage(static_cast<uint32_t>(StringId::PageTooLarge));
  for (const auto& c : cases) {
    // The scope holds until the next PrepareExport, so each case sets its own.
    const DialogUser user({{.scope = c.crop ? Scope::VisibleObjects : Scope::WholePage}});
    ASSERT_EQ(client_.PrepareExport({}), Outcome{S_OK});
    if (c.canvas) {
      EXPECT_EQ(Exported(c.records).at(0).layerRect, *c.canvas) << c.what;
    } else {
      // The file here comes from the last case that succeeded, and the refused export must leave
      // it as it is.
      const Bytes before = folder_.Read(u"a.psd");
      EXPECT_EQ(Run(NativeStream(c.records)), tooLarge) << c.what;
      EXPECT_EQ(folder_.Read(u"a.psd"), before) << c.what;
    }
  }
}

}  // namespace
}  // namespace stratify
