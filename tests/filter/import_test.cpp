/*
 * Imports built PSD files through the filter and checks the native records and bitmaps that come
 * out. The fixture writes a described document to a temporary folder, imports it into a memory
 * stream, parses the records and moves their PNG files into a list of decoded bitmaps. Tests then
 * compare payloads by tag, pixels by row, or the Outcome where an import has to fail. Stream and
 * bitmap list are overwritten by the next import, so results are checked before another one runs.
 * A derived fixture at the end hands layer records straight to the writer, without a PSD.
 */
#include <gmock/gmock.h>

#include "common/file_memory.h"
#include "filter/import_records.h"
#include "filter/png_decoder.h"
#include "filter/strings.h"
#include "native/conversion_dpi.h"
#include "platform/unicode.h"
#include "tests/support/dibs.h"
#include "tests/support/filter/dialog_user.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/memory_stream.h"
#include "tests/support/message_box_log.h"
#include "tests/support/native_stream.h"
#include "tests/support/profiles.h"
#include "tests/support/psd_builder.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Gt;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using Rows = std::vector<Bytes>;

// Unsigned because the top bit is set. The comparison casts it to the signed HRESULT.
constexpr uint32_t kCancelled = 0x800703E3;

// One opaque pixel. The sides go left, top, right, bottom, and the fill goes red, green, blue, so
// a decoded row reads 03 02 01.
LayerBuilder Dot(std::string_view name = "dot") {
  return LayerBuilder(name).At({0, 0, 1, 1}).Fill({1, 2, 3});
}

Bytes Point(int32_t x, int32_t y) { return Le32(x) + Le32(y); }

// Keeps the order of the stream, so the payloads of several layers come from the bottom layer up.
// Without a matching record the result is empty.
Rows PayloadsOf(const NativeRecords& records, NativeTag tag) {
  Rows payloads;
  for (const NativeRecord& record : records) {
    if (record.tag == tag) payloads.push_back(record.payload);
  }
  return payloads;
}

// Takes the PNG file off the end of a bitmap record, and decodes it.
PngBitmap TakePng(Bytes& payload) {
  // The first four bytes of the PNG signature mark where the file starts. This is a copy, so
  // cutting the payload on the next line leaves the bytes to be decoded alone.
  const Bytes png(std::ranges::search(payload, Hex("89504E47")).begin(), payload.end());
  payload.resize(payload.size() - png.size());
  CFileMemory file;
  file.Attach(png.data(), png.size());
  file.Open(OpenMode::Read);
  return DecodePngBitmap(file).value();
}

// Blue, green and red of each pixel, of a palette bitmap too.
Rows ColoursOf(const DibPtr& dib) {
  DibPtr expanded;
  EXPECT_EQ(ExpandPaletteDib(expanded, *dib), ErrNone);
  // No expanded bitmap after a success means that there was no palette to expand, and the rows
  // come from the bitmap itself.
  return RowsOf(expanded ? expanded : dib);
}

class Import : public ::testing::Test {
 protected:
  // The resolution is shared by the whole process. Without the reset, a test that changes it would
  // pass its value on to the next one.
  ~Import() override { ConversionDpi() = kDefaultDpi; }

  // Empties and rewinds the stream first, so that one test can import many times. The fixed file
  // name matters, since the names of the bitmaps are built from it.
  Outcome Run(const PsdBuilder& file, const Options& options = {u"silent"}) {
    stream_.contents.clear();
    stream_.position = 0;
    return client_.Import(folder_.Write(u"photo.psd", file.Build()), &stream_, options);
  }

  // The bitmap records come without their PNG files, which are in `bitmaps_`.
  NativeRecords Records(const PsdBuilder& file, const Options& options = {u"silent"}) {
    // An expectation that does not abort, as this method has to return records. After a failure it
    // still parses what the stream holds.
    EXPECT_EQ(Run(file, options), Outcome{S_OK});
    return Written();
  }

  NativeRecords Written() {
    NativeRecords records = ParseNativeStream(stream_.contents);
    // Bitmaps are listed in the order of their records, counted from 0 for the latest call. A
    // layer without a bitmap takes no place, so an index here is not a layer number.
    bitmaps_.clear();
    for (NativeRecord& record : records) {
      if (record.tag == TagBitmapPng || record.tag == TagBitmapPngWithProfile) {
        bitmaps_.push_back(TakePng(record.payload));
      }
    }
    return records;
  }

  TempFolder folder_;
  MessageBoxLog boxes_;
  FilterClient client_;
  MemoryStream stream_;
  std::vector<PngBitmap> bitmaps_;
};

TEST_F(Import, WritesTheWholeDocumentTree) {
  const LayerBuilder layer =
      LayerBuilder("sky").At({-1, 20, 1, 21}).Fill({1, 2, 3}).Alpha(200).Blend("mul ").Opacity(128);
  // At 96 dpi a pixel measures 750 units, so 100 by 50 pixels make 75000 by 37500. Heights count
  // from the bottom of the page: the layer's top at pixel 20 lies at 37500 - 15000 = 22500.
  // Opacity 128 is written as the transparency 255 - 128 = 127. The 15 in the bitmap's properties
  // and object is the position of the bitmap record, counting the file header as 1.
  const NativeRecords expected = {
      {TagFileHeader, BytesOf("WZN") + Le32(123) + Bytes(8) + BytesOf("Stratify") + Bytes(1) +
                          BytesOf("0.01") + Bytes(2)},
      {TagDocument},
      {TagDown},
      {TagDocumentResolution, LeDouble(96)},
      {TagDocumentBounds, Point(0, 0) + Point(75000, 37500)},
      {TagSpreadGroup},
      {TagDown},
      {TagSpread},
      {TagDown},
      {TagSpreadDefaults, Le32(-13) + Le32(-7)},
      {TagPageInfo, Point(75000, 37500) + Le32(864000) + Le32(0) + Hex("02")},
      {TagLayer},
      {TagDown},
      {TagLayerDetails, Hex("0D") + LeName(u"sky")},
      {TagBitmapPng, LeName(u"photo.psd-sky")},
      {TagBitmapProperties, Le32(15) + Hex("01000000 00000000")},
      {TagBitmapObject,
       Point(-750, 22500) + Point(750, 22500) + Point(750, 21750) + Point(-750, 21750) + Le32(15)},
      {TagDown},
      {TagFlatTransparency, {127, 2}},
      {TagObjectValue, Le32(72)},
      {TagBitmapUnmasked},
      {TagAttributesEnd},
      {TagUp},
      {TagUp},
      {TagUp},
      {TagUp},
      {TagUp},
      {TagEndOfFile},
  };
  EXPECT_THAT(Records(PsdBuilder().Size(100, 50).Layer(layer)), ElementsAreArray(expected));
  EXPECT_THAT(RowsOf(bitmaps_.at(0).colour), ElementsAre(Hex("030201 030201")));
  EXPECT_THAT(RowsOf(bitmaps_.at(0).transparency), ElementsAre(Bytes{200, 200}));
  // The import has to release as many references to the stream as it takes.
  EXPECT_EQ(stream_.references, 1u);
}

TEST_F(Import, ChoosesTheResolution) {
  // A document at 72, or so close that it rounds to it, gets 96 like one without a resolution,
  // while an option of 72 stands. An option wins over the document from 12 to 8192, both included.
  // Zero and negative options count as not given, even one that overflows, and the document
  // decides again.
  const struct {
    double document;
    std::u16string_view option;
    double dpi;
  } cases[] = {
      {72, u"", 96},         {71.99998, u"", 96},      {299.99997, u"", 300},  {0, u"", 96},
      {300, u"dpi=72", 72},  {0, u"dpi=12", 12},       {0, u"dpi=8192", 8192}, {300, u"dpi=0", 300},
      {300, u"dpi=-5", 300}, {300, u"dpi=-1e999", 300}};
  for (const auto& c : cases) {
    // A flat document goes through the same choice as a layered one.
    for (const bool layered : {true, false}) {
      PsdBuilder file = PsdBuilder().Resolution(c.document);
      if (layered) file.Layer(Dot());
      EXPECT_THAT(PayloadsOf(Records(file, {u"silent", c.option}), TagDocumentResolution),
                  ElementsAre(LeDouble(c.dpi)))
          << c.document << (layered ? " layered" : " flat");
    }
  }
}

TEST_F(Import, RefusesAResolutionThatTheSettingsDialogWouldRefuse) {
  const PsdBuilder file = PsdBuilder().Size(100, 50).Layer(Dot());
  for (const std::u16string_view option : {u"dpi=1000000000", u"dpi=100000", u"dpi=8192.01",
                                           u"dpi=11.99", u"dpi=0.001", u"dpi=1e999"}) {
    for (const bool silent : {true, false}) {
      // A value other than the default, to show below that the refused one was not stored.
      ConversionDpi() = 150;
      const DialogUser user({});
      const Options options = silent ? Options{u"silent", option} : Options{option};
      EXPECT_EQ(Run(file, options),
                FailureWithMessage(static_cast<uint32_t>(StringId::WrongDpiValue)))
          << Utf16ToUtf8(option);
      // The stream holds the leading signature and no record after it.
      EXPECT_EQ(stream_.contents, NativeMagic());
      EXPECT_THAT(user.Views(), IsEmpty());
      EXPECT_EQ(ConversionDpi(), 150);
    }
  }
  // The refusal travels back in the Outcome, and no message box appears even without the silent
  // option.
  EXPECT_THAT(boxes_.lines, IsEmpty());
}

TEST_F(Import, AsksForTheResolutionUnlessSilent) {
  const PsdBuilder file = PsdBuilder().Resolution(300).Layer(Dot());
  {
    // Types 150 over the 300 that the dialog offers from the document, and the typed value is the
    // one written.
    const DialogUser user({{.type = "150"}});
    EXPECT_THAT(PayloadsOf(Records(file, {}), TagDocumentResolution), ElementsAre(LeDouble(150)));
    ASSERT_THAT(user.Views(), SizeIs(1));
    EXPECT_EQ(user.Views()[0].caption, "PSD Import Settings");
    EXPECT_EQ(user.Views()[0].resolution, "300");
    EXPECT_FALSE(user.Views()[0].scope);
  }
  // Cancelling ends the import with a code of its own and without a text, before the first record
  // is written.
  const DialogUser user({DialogAnswer{.press = kDialogCancel}});
  EXPECT_EQ(Run(file, {}), Outcome{static_cast<HRESULT>(kCancelled)});
  EXPECT_EQ(stream_.contents, NativeMagic());
}

TEST_F(Import, NamesAndFlagsTheLayersThatHaveABitmap) {
  // 254 units and then a surrogate pair. The pair is dropped whole, since cutting after 255 units
  // would leave half a character.
  const std::u16string longest(254, u'x');
  const NativeRecords records = Records(PsdBuilder()
                                            .Resource(ImageResourceId::LayerState, Hex("0002"))
                                            .Layer(Dot("Background").Blend("dark"))
                                            .Layer(LayerBuilder::GroupEnd())
                                            .Layer(Dot("in"))
                                            .Layer(LayerBuilder::Group("g").Hidden().Blend("pass"))
                                            .Layer(Dot().UnicodeName(u""))
                                            .Layer(Dot("levels").Block("levl", {}))
                                            .Layer(Dot().UnicodeName(longest + u"\U0001F600")));
  // The first byte holds flags. The layer state names record 2, counted from 0 at the bottom,
  // which is "in": it gets the 8, and lacks the 1 as its group is hidden, hence 0C. An empty
  // Unicode name wins over "dot" and becomes "Layer 5", as group records count too.
  EXPECT_THAT(PayloadsOf(records, TagLayerDetails),
              ElementsAre(Hex("05") + LeName(u"Background"), Hex("0C") + LeName(u"g\\in"),
                          Hex("05") + LeName(u"Layer 5"), Hex("05") + LeName(u"levels"),
                          Hex("05") + LeName(longest)));
  // "levels" is missing here: it keeps its layer but gets no bitmap. The last name is shortened to
  // 10 + 249 = 259 units with its prefix.
  EXPECT_THAT(PayloadsOf(records, TagBitmapPng),
              ElementsAre(LeName(u"photo.psd-Background"), LeName(u"photo.psd-g\\in"),
                          LeName(u"photo.psd-Layer 5"), LeName(u"photo.psd-" + longest.substr(5))));
  EXPECT_THAT(PayloadsOf(records, TagFlatTransparency), ElementsAre(Bytes{0, 1}));
  EXPECT_THAT(boxes_.lines, SizeIs(1));
}

TEST_F(Import, NamesTheBitmapOfALoneBackgroundAfterTheDocument) {
  // A flat image and a single layer whose name begins with "background", in capitals or not, are
  // treated alike.
  for (const PsdBuilder& file : {PsdBuilder(), PsdBuilder().Layer(Dot("BACKGROUND copy"))}) {
    EXPECT_THAT(PayloadsOf(Records(file), TagBitmapPng), ElementsAre(LeName(u"photo.psd")));
    EXPECT_FALSE(bitmaps_.at(0).transparency);
  }
}

TEST_F(Import, LeavesOutOneBitLayers) {
  const PsdBuilder file = PsdBuilder().Mode(ColourMode::Bitmap).Depth(1);
  // The import still succeeds, as Records expects, and writes a document without layers.
  EXPECT_THAT(PayloadsOf(Records(file), TagLayer), IsEmpty());
}

TEST_F(Import, MergesAMaskIntoTheTransparency) {
  const LayerBuilder row = LayerBuilder().At({10, 5, 13, 6}).Fill({1, 2, 3});
  // Two rows of three for x from 11 to 14 and y from 4 to 6. The layer lies at y = 5 and so meets
  // the second row, from x = 11 on.
  const Bytes mask = RawData({{1, 1, 1}, {50, 150, 1}});
  // At x = 10 the mask's outside value counts, 0 or 255. Beyond that the alpha is multiplied: 50 *
  // 100 / 255 gives 20 and 150 * 100 / 255 gives 59. An empty mask leaves its outside value for
  // the whole layer, and the flag 2 switches the mask off, so that the alpha of 9 stays.
  const struct {
    const char* what;
    LayerBuilder layer;
    Rows opacity;
  } cases[] = {
      {"the product", LayerBuilder(row).Alpha(100).Mask({11, 4, 14, 6}, 0, mask), {{0, 20, 59}}},
      {"no transparency", LayerBuilder(row).Mask({11, 4, 14, 6}, 255, mask), {{255, 50, 150}}},
      {"hides all", LayerBuilder(row).Alpha(100).Mask({}, 0, RawData({})), {{0, 0, 0}}},
      {"switched off", LayerBuilder(row).Alpha(9).Mask({11, 4, 14, 6}, 0, mask, 2), {{9, 9, 9}}},
  };
  for (const auto& c : cases) {
    Records(PsdBuilder().Size(20, 20).Layer(c.layer));
    EXPECT_EQ(RowsOf(bitmaps_.at(0).transparency), c.opacity) << c.what;
  }
}

TEST_F(Import, WritesTheAlphaOfGreyLayersAsItIsEvenAboveAnEmptyOne) {
  // The alpha of 200 reads back as 255 - 200 = 55, while colour layers in the other tests read
  // back as 200.
  const LayerBuilder grey = LayerBuilder().At({0, 0, 1, 1}).Fill({7}).Alpha(200);
  Records(PsdBuilder().Mode(ColourMode::Greyscale).Layer(LayerBuilder::GroupEnd()).Layer(grey));
  EXPECT_THAT(RowsOf(bitmaps_.at(0).colour), ElementsAre(Bytes{7}));
  EXPECT_THAT(RowsOf(bitmaps_.at(0).transparency), ElementsAre(Bytes{55}));  // Decoding inverts.
}

// A profile leaves the table's colours as they are, in a layer as in a flat document.
TEST_F(Import, BringsTheLayersOfAnIndexedDocumentInInTheirColours) {
  // The table holds 256 reds, then 256 greens, then 256 blues, so entry 1 finds its blue at 512 +
  // 1.
  Bytes colours(768);
  colours[0] = 255, colours[512 + 1] = 255;  // Red, then blue.
  const LayerBuilder logo =
      LayerBuilder().At({0, 0, 3, 1}).Channel(0, RawData({{0, 1, 0}})).Alpha(200);
  const PsdBuilder indexed =
      PsdBuilder().Mode(ColourMode::Indexed).Size(3, 1).ColourModeData(colours);
  for (const Bytes& profile : {Bytes(), SwappedRgbProfile()}) {
    PsdBuilder file = indexed;
    if (!profile.empty()) file.Resource(ImageResourceId::IccProfile, profile);
    // Adds the layer to a copy, so that the file stays flat for the second import below. The
    // profile is still passed on, though it changes no pixel.
    const NativeRecords records = Records(PsdBuilder(file).Layer(logo));
    EXPECT_EQ(PayloadsOf(records, TagIccProfile).size(), profile.empty() ? 0u : 1u);
    EXPECT_THAT(RowsOf(bitmaps_.at(0).colour), ElementsAre(Hex("0000FF FF0000 0000FF")));
    EXPECT_THAT(RowsOf(bitmaps_.at(0).transparency), ElementsAre(Bytes(3, 200)));

    Records(PsdBuilder(file).Composite(RawData({{0, 1, 0}})));
    EXPECT_THAT(ColoursOf(bitmaps_.at(0).colour), ElementsAre(Hex("0000FF FF0000 0000FF")));
  }
}

TEST_F(Import, ConvertsColoursAndRepeatsTheProfileForEachLayer) {
  // The profile swaps channels, so pure red has to come out as pure blue, FF0000 in the order
  // blue, green, red. Red again would mean that no conversion took place.
  const LayerBuilder red = LayerBuilder().At({0, 0, 1, 1}).Fill({255, 0, 0});
  const Bytes profile = SwappedRgbProfile();
  const NativeRecords records =
      Records(PsdBuilder().Resource(ImageResourceId::IccProfile, profile).Layer(red).Layer(red));
  EXPECT_TRUE(PayloadsOf(records, TagIccProfile) == Rows(2, profile));
  EXPECT_THAT(RowsOf(bitmaps_.at(1).colour), ElementsAre(Hex("FF0000")));

  // CMYK channels are stored inverted: 255 is no ink, and four of them are white paper. The empty
  // layer below it gives no bitmap, which leaves one.
  const LayerBuilder paper = LayerBuilder().At({0, 0, 1, 1}).Fill({255, 255, 255, 255});
  const PsdBuilder cmyk = PsdBuilder().Mode(ColourMode::Cmyk).Layer(LayerBuilder()).Layer(paper);
  EXPECT_THAT(PayloadsOf(Records(cmyk), TagBitmapPng), SizeIs(1));
  // A bound instead of an exact 255 leaves room for the rounding of the conversion.
  EXPECT_THAT(RowsOf(bitmaps_.at(0).colour).at(0), ElementsAre(Gt(250), Gt(250), Gt(250)));
}

TEST_F(Import, EndsWithTheColourLibrarysTextWhenAProfileGivesNoTransform) {
  const Outcome outcome =
      Run(PsdBuilder().Resource(ImageResourceId::IccProfile, IncompleteRgbProfile()));
  EXPECT_EQ(outcome, (Outcome{DISP_E_EXCEPTION, "Couldn't link the profiles"}));
  EXPECT_EQ(stream_.contents, NativeMagic());
}

TEST_F(Import, GoesOnWithTheLayersAroundOneThatLacksAColour) {
  // Two channels for a picture that needs three. The layer is left out, and the import still
  // reports success.
  const LayerBuilder noBlue = LayerBuilder("no blue").At({0, 0, 1, 1}).Fill({1, 2});
  const NativeRecords records =
      Records(PsdBuilder().Layer(Dot("below")).Layer(noBlue).Layer(Dot("above")));
  EXPECT_THAT(PayloadsOf(records, TagLayerDetails),
              ElementsAre(Hex("0D") + LeName(u"below"), Hex("05") + LeName(u"above")));
}

TEST_F(Import, NeverMakesLayersOfTheRecordsThatOpenAndCloseAGroup) {
  // The group records have pixels here, like any dot, but their section type decides. The unnamed
  // layer is record 4 from 0 and so "Layer 5", which shows that the skipped records are counted.
  const NativeRecords records = Records(PsdBuilder()
                                            .Layer(Dot("shut").Section(SectionType::ClosedGroup))
                                            .Layer(Dot().Section(SectionType::GroupEnd))
                                            .Layer(Dot("in"))
                                            .Layer(Dot("g").Section(SectionType::OpenGroup))
                                            .Layer(Dot().UnicodeName(u"")));
  EXPECT_THAT(PayloadsOf(records, TagLayerDetails),
              ElementsAre(Hex("05") + LeName(u"g\\in"), Hex("05") + LeName(u"Layer 5")));
  EXPECT_THAT(bitmaps_, SizeIs(2));
}

TEST_F(Import, ReportsWhyADocumentIsRefused) {
  // Coordinates have to fit 32 signed bits at 750 units a pixel: 2,863,311 pixels make
  // 2,147,483,250, which fits, and one pixel more makes 2,147,484,000, which does not. In the ZIP
  // cases the channel data starts with 0002, the compression type. A layer skipped for its missing
  // blue must not hide the error of the layer above it.
  const struct {
    const char* what;
    PsdBuilder file;
    BErrorCode error;
  } cases[] = {
      {"Lab", PsdBuilder().Mode(ColourMode{9}), ErrUnsupportedColourMode},
      {"resolution", PsdBuilder().Resource(ImageResourceId::Resolution, {}), ErrInvalidParameter},
      {"ZIP above a sound layer",
       PsdBuilder().Layer(Dot()).Layer(Dot().Channel(kTransparencyChannel, Hex("0002 789C"))),
       ErrUnsupportedCompression},
      {"ZIP above a layer without blue",
       PsdBuilder()
           .Layer(Dot())
           .Layer(LayerBuilder("no blue").At({0, 0, 1, 1}).Fill({1, 2}))
           .Layer(Dot().Channel(kTransparencyChannel, Hex("0002 789C")))
           .Layer(Dot()),
       ErrUnsupportedCompression},
      {"wide page", PsdBuilder().Size(2'863'312, 1).Layer(Dot()), ErrInvalidParameter},
      {"high page", PsdBuilder().Size(1, UINT32_MAX).Layer(Dot()), ErrInvalidParameter},
      {"distant layer",
       PsdBuilder().Layer(LayerBuilder().At({0, INT32_MIN, 1, INT32_MIN + 1}).Fill({1, 2, 3})),
       ErrInvalidParameter},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.file), FailureWithMessage(c.error)) << c.what;
  // The widest page that still fits, to pin the limit from the other side.
  EXPECT_EQ(Run(PsdBuilder().Size(2'863'311, 1).Layer(Dot())), Outcome{S_OK});
}

TEST_F(Import, FailsWhenTheStreamRefusesAByte) {
  const PsdBuilder file =
      PsdBuilder().Layer(LayerBuilder().At({0, 0, 200, 200}).Fill({1, 2, 3}).Alpha(4));
  ASSERT_EQ(Run(file), Outcome{S_OK});
  // The size of a complete import sets the limits: nothing fits, half fits, or all but the last
  // byte.
  const size_t size = stream_.contents.size();
  for (size_t limit : {size_t{0}, size / 2, size - 1}) {
    stream_.sizeLimit = limit;
    EXPECT_EQ(Run(file), Outcome{E_FAIL}) << limit;
  }
}

// Layers as no sound module leaves them.
class ImportedLayer : public Import {
 protected:
  // Takes the record by value because it sets the rectangles to one pixel itself. The records land
  // in the fixture's stream, where Written can read them back.
  BErrorCode Write(PsdLayerRecord layer) {
    layer.layerRect = layer.placement = {0, 0, 1, 1};
    PSD_ICCProfile profile;
    // One byte is no usable profile, but it has to arrive unchanged in its record.
    profile.SetData(Hex("AB"));
    CExporter exporter;
    exporter.OpenStream(&stream_);
    RecordWriter writer(exporter);
    return ErrorCodeOf([&] { WriteDocumentTree(writer, {u"d", profile}, {&layer, 1}); });
  }
};

TEST_F(ImportedLayer, StillInCmykRefersToTheProfileAndToItsTransparency) {
  ASSERT_EQ(Write({.colourDib = DibOf(32, {{1, 2, 3, 4}}),
                   .transparencyDib = DibOf(8, {{200}}),
                   .name = u"c",
                   .opacity = kOpaque,
                   .blendMode = BlendMode::Screen,
                   .cmykSource = true}),
            ErrNone);
  // References give the position of a record, counted from 1. The profile is record 14, the colour
  // bitmap 15 and the transparency bitmap 17, each bitmap being followed by its properties.
  const NativeRecords expected = {
      {TagIccProfile, Hex("AB")},
      {TagBitmapPngWithProfile, LeName(u"d-c") + Le32(14)},
      {TagBitmapProperties, Le32(15) + Le32(1) + Le32(0)},
      {TagBitmapPng, LeName(u"d-c")},
      {TagBitmapProperties, Le32(17) + Le32(1) + Le32(0)},
      {TagBitmapObject, Point(0, 750) + Point(750, 750) + Point(750, 0) + Point(0, 0) + Le32(15)},
      {TagDown},
      {TagFlatTransparency, {0, 3}},
      {TagBitmapTransparency,
       Point(0, 0) + Point(750, 0) + Point(0, 750) + Hex("00 FF 03") + Le32(17) + Bytes(16)},
      {TagObjectValue, Le32(72)},
      {TagAttributesEnd},
  };
  const NativeRecords records = Written();
  ASSERT_THAT(records, SizeIs(29));
  // Leaves out the 13 records before the profile and the 5 at the end, so 11 of the 29 are
  // compared.
  EXPECT_THAT(NativeRecords(records.begin() + 13, records.end() - 5), ElementsAreArray(expected));
  EXPECT_THAT(RowsOf(bitmaps_.at(0).colour), ElementsAre(Bytes{3, 2, 1}));
  // The transparency has become a bitmap of its own and holds the inverse, 255 - 200 = 55.
  EXPECT_THAT(RowsOf(bitmaps_.at(1).colour), ElementsAre(Bytes{55}));
}

TEST_F(ImportedLayer, ThatTheEncoderRefusesIsAFailure) {
  // The transparency is two pixels wide and the colour bitmap one, so they cannot go into one
  // picture. The error has to reach the caller.
  EXPECT_EQ(Write({.colourDib = DibOf(24, {{1, 2, 3}}), .transparencyDib = DibOf(8, {{1, 2}})}),
            ErrInvalidParameter);
}

}  // namespace
}  // namespace stratify
