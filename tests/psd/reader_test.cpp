/*
 * Checks the reader against whole files built in memory: which error a damaged file gives, what is
 * taken from the image resources, the background made of a flat file, the warnings, and the two
 * readers of IPTC texts and dates. PsdBuilder writes a sound file, Patched then overwrites bytes
 * at fixed offsets, and ReadPsd returns error, layers, profile and message boxes together. The
 * offsets hold only for the sections the builder writes in front of them, so a resource added to
 * such a file moves them.
 */
#include "psd/reader.h"

#include <gmock/gmock.h>

#include <ctime>

#include "psd/iptc_reader.h"
#include "tests/support/dibs.h"
#include "tests/support/read_psd.h"

namespace stratify {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Truly;

// The smallest layer with pixels, for tests that need a layer but do not care what is in it.
LayerBuilder Dot() { return LayerBuilder().At({0, 0, 1, 1}).Fill({1, 2, 3}); }

// Works on its own copy of the file. The patch overwrites and never extends, so it has to fit
// between `at` and the end.
Bytes Patched(Bytes file, size_t at, const Bytes& patch) {
  std::ranges::copy(patch, file.begin() + at);
  return file;
}

TEST(PsdReader, RefusesFilesItCannotRead) {
  const Bytes sound = PsdBuilder().Build();
  const struct {
    const char* what;
    Bytes file;
    BErrorCode error;
  } cases[] = {
      {"empty", {}, ErrInvalidPsd},
      {"cut header", Bytes(sound.begin(), sound.begin() + 25), ErrInvalidPsd},
      {"signature", Patched(sound, 0, BytesOf("8BPT")), ErrInvalidPsd},
      {"large document", Patched(sound, 4, Hex("0002")), ErrInvalidPsd},
      {"Lab", PsdBuilder().Mode(ColourMode{9}).Depth(32).Build(), ErrUnsupportedColourMode},
      {"32 bits", PsdBuilder().Depth(32).Channels(2).Build(), ErrUnsupportedDepth},
      {"two channels of RGB", PsdBuilder().Channels(2).Build(), ErrUnsupportedChannels},
      {"endless colour data", Patched(sound, 26, Hex("FFFFFFFF")), ErrFileRead},
      {"endless resources", Patched(sound, 30, Hex("7FFFFFF0")), ErrFileRead},
      {"endless layers", Patched(sound, 34, Hex("00001000")), ErrFileRead},
      {"short resolution",
       PsdBuilder().Resource(ImageResourceId::Resolution, Bytes(14)).Layer(Dot()).Build(),
       ErrInvalidParameter},
      {"cut alpha name",
       PsdBuilder().Channels(5).Resource(ImageResourceId::AlphaNames, Hex("01 61 02 62")).Build(),
       ErrInvalidPsd},
      {"too many group ids",
       PsdBuilder().Resource(ImageResourceId::LayerGroups, Bytes(4)).Layer(Dot()).Build(),
       ErrInvalidPsd},
      {"blend signature", PsdBuilder().Layer(Dot().Blend("norm", "8BIN")).Build(), ErrInvalidPsd},
      {"missing record", Patched(PsdBuilder().Layer(Dot()).Build(), 42, Hex("7FFF")),
       ErrInvalidPsd},
      {"blocks without layers", PsdBuilder().LayerSection(BytesOf("8BIMPatt")).Build(),
       ErrInvalidPsd},
  };
  for (const auto& c : cases) {
    const ReadOutcome read = ReadPsd(c.file);
    EXPECT_EQ(read.error, c.error) << c.what;
    // No case may leave half-read layers behind.
    EXPECT_TRUE(read.layers.empty()) << c.what;
  }
  EXPECT_EQ(ReadPsdFile(TempFolder().PathOf(u"none.psd")).error, ErrFileOpen);
}

TEST(PsdReader, TakesWhatItNeedsFromTheImageResources) {
  const ReadOutcome read =
      ReadPsd(PsdBuilder()
                  .Channels(4)
                  .Resource(ImageResourceId{4000}, Hex("010203"), "odd")
                  .Resource(ImageResourceId::IccProfile, Hex("0A0B0C"), "even")
                  .Resource(ImageResourceId::AlphaNames, Hex("01 61 FF"))  // One is looked at.
                  .Resolution(300)
                  .Resource(ImageResourceId::Resolution, Bytes(14))
                  .Resource(ImageResourceId::LayerState, Hex("0001"))
                  .Resource(ImageResourceId::LayerGroups, Bytes(4))
                  .Layer(Dot())
                  .Layer(Dot()));
  ASSERT_EQ(read.error, ErrNone);
  EXPECT_EQ(BytesOf(read.profile.Data()), Hex("0A0B0C"));
  EXPECT_EQ(read.layers.at(0).resolution, 300);
  EXPECT_FALSE(read.layers.at(0).locked);
  EXPECT_TRUE(read.layers.at(1).locked);
}

TEST(PsdReader, GivesEveryRecordTheNearestWholeResolution) {
  const struct {
    double file;
    // Halves round up, as 96.5 shows. The last value rounds to 65536, one more than 16 bits can
    // hold.
    int32_t dpi;
  } cases[] = {{71.99998, 72}, {299.99997, 300}, {96.49998, 96}, {96.5, 97}, {65535.99998, 65536}};
  for (const auto& c : cases) {
    for (const bool layered : {true, false}) {
      PsdBuilder file = PsdBuilder().Resolution(c.file);
      if (layered) file.Layer(Dot()).Layer(Dot());
      for (const PsdLayerRecord& layer : ReadPsd(file).layers) {
        EXPECT_EQ(layer.resolution, c.dpi) << c.file << (layered ? " layered" : " flat");
      }
    }
  }
}

TEST(PsdReader, DoesWithoutAResourceThatRunsPastItsSection) {
  const Bytes file = PsdBuilder().Resolution(300).Layer(Dot()).Build();
  // The resource starts at 34 with signature, id and an empty name, so its length is at 42. It is
  // raised from 16 to 17, one byte past the section. The resolution is then 0, and without a layer
  // state record 0 is the locked one.
  const ReadOutcome read = ReadPsd(Patched(file, 42, Hex("00000011")));
  ASSERT_EQ(read.error, ErrNone);
  EXPECT_EQ(read.layers.at(0).resolution, 0);
  EXPECT_TRUE(read.layers.at(0).locked);
}

TEST(PsdReader, KeepsTheProfileThroughALaterFailure) {
  const ReadOutcome read = ReadPsd(PsdBuilder()
                                       .Channels(4)
                                       .Resource(ImageResourceId::IccProfile, Hex("0A"))
                                       .Resource(ImageResourceId::AlphaNames, Hex("09")));
  EXPECT_EQ(read.error, ErrInvalidPsd);
  EXPECT_FALSE(read.profile.IsEmpty());
}

TEST(PsdReader, MakesABackgroundOfAFileWithoutLayers) {
  // Three ways to have no layers: an empty section, one of zero lengths, and layer information
  // whose count is 0.
  for (const Bytes& section : {Bytes(), Bytes(8), LengthBlock(Bytes(2))}) {
    const ReadOutcome read = ReadPsd(PsdBuilder()
                                         .Mode(ColourMode::Greyscale)
                                         .Size(2, 1)
                                         .Resolution(300)
                                         .LayerSection(section)
                                         .Composite(RawData({{7, 8}})));
    ASSERT_EQ(read.layers.size(), 1u);
    const PsdLayerRecord& layer = read.layers[0];
    EXPECT_EQ(layer.name, u"Background");
    EXPECT_EQ(layer.kind, LayerKind::Background);
    EXPECT_EQ(layer.layerRect, (Rect{0, 0, 2, 1}));
    EXPECT_EQ(layer.placement, layer.layerRect);
    EXPECT_THAT(RowsOf(layer.colourDib), ElementsAre(Hex("0708")));
    EXPECT_EQ(layer.opacity, kOpaque);
    EXPECT_EQ(layer.resolution, 300);
    EXPECT_TRUE(layer.locked && layer.visible && layer.greySource && !layer.hidden);
  }
}

TEST(PsdReader, WarnsOnceOfEachLossAndOnlyAfterASuccess) {
  PsdBuilder file;
  file.Layer(Dot().Blend("pass")).Layer(Dot().Blend("vLit").Block("lfx2", Bytes(4)));
  file.Layer(Dot().Block("lrFX", Bytes(4)));
  EXPECT_THAT(ReadPsd(file).boxes,
              ElementsAre(HasSubstr("unsupported object layer effects"),
                          HasSubstr("unsupported layer effects"),
                          "Warning: This PSD file contains unsupported features."));
  // The added layer covers a pixel but is given no data. The file that gave three boxes before now
  // gives none.
  EXPECT_THAT(ReadPsd(file.Layer(LayerBuilder().At({0, 0, 1, 1}))).boxes, IsEmpty());
}

// Each bitmap of a layer has the size of the rectangle that places it, or the layer has none.
bool BitmapsFitTheirRectangles(const PsdLayerRecord& layer) {
  const auto fits = [](const DibPtr& dib, const Rect& rect) {
    return !dib || (dib->Width() == rect.Width() && dib->Height() == rect.Height());
  };
  return fits(layer.colourDib, layer.placement) && fits(layer.transparencyDib, layer.placement) &&
         fits(layer.maskDib, layer.maskRect);
}

TEST(PsdReader, FailsOnEveryCutThatLosesAPixelAndPlacesEveryBitmapOfADamagedFile) {
  const Bytes rle = RleData({{1, 1}, {2, 3}});
  const Bytes layered =
      PsdBuilder()
          .Mode(ColourMode::Greyscale)
          .Resolution(72)
          .Layer(LayerBuilder().At({0, 0, 2, 2}).Channel(0, rle).Mask({1, 1, 3, 3}, 0, rle))
          .Layer(LayerBuilder::Group("g").UnicodeName(u"g"))
          .Composite({})
          .Build();
  const Bytes flat = PsdBuilder().Mode(ColourMode::Indexed).Size(2, 2).Composite(rle).Build();
  for (const Bytes& file : {layered, flat}) {
    ASSERT_EQ(ReadPsd(file).error, ErrNone);
    for (size_t at = 0; at < file.size(); ++at) {
      EXPECT_NE(ReadPsd(Bytes(file.begin(), file.begin() + at)).error, ErrNone) << at;
      // A changed byte may well leave a readable file, so the error is not checked, only that no
      // bitmap disagrees with its rectangle.
      const ReadOutcome damaged = ReadPsd(Patched(file, at, {0xFF}));
      EXPECT_THAT(damaged.layers, Each(Truly(BitmapsFitTheirRectangles))) << at;
    }
  }
}

// A marker byte, record 2, the number of the field, then the length in two bytes and the text.
Bytes Dataset(uint8_t number, const std::string& text) {
  return Bytes{0x1C, 2, number} + BigEndian16(text.size()) + BytesOf(text);
}

TEST(IptcReader, KeepsTheLastOfEachTextWithinItsLimit) {
  PsdDocumentInfo info;
  // The stray 00 and 1C in front have to be skipped to find the first field.
  ReadIptcResource(Hex("00 1C") + Dataset(80, "first") + Dataset(80, "second") +
                       Dataset(105, std::string(300, 'h')) + Dataset(116, "rights") +
                       Hex("1C0219 0006") + Dataset(80, "x") + Hex("1C0278 0100") + BytesOf("cut"),
                   info);
  EXPECT_EQ(info.byline, "second");
  EXPECT_EQ(info.headline, std::string(255, 'h'));
  EXPECT_EQ(info.rightsNotice, "rights");
  EXPECT_EQ(info.caption, "cut");
}

TEST(IptcReader, ReadsADateAsLocalNoon) {
  const auto read = [](const char* date) -> std::string {
    PsdDocumentInfo info;
    ReadIptcResource(Dataset(55, date), info);
    // The value stays 0 when no date was read. Turning it back with localtime uses the same zone
    // as the reader, so the expected text holds in every zone.
    const std::time_t seconds = info.creationDate;
    char text[32] = "none";
    if (seconds != 0) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", std::localtime(&seconds));
    return text;
  };
  EXPECT_EQ(read("20050314"), "2005-03-14 12:00");
  EXPECT_EQ(read("19980701"), "1998-07-01 12:00");
  // This date lies beyond what a signed 32-bit time can hold.
  EXPECT_EQ(read("21051231"), sizeof(std::time_t) > 4 ? "2105-12-31 12:00" : "none");
  // The last of these has eight characters like a proper date, so the length alone cannot rule it
  // out.
  for (const char* bad : {"20050230", "2005031", "2005-3-1"}) EXPECT_EQ(read(bad), "none") << bad;
}

}  // namespace
}  // namespace stratify
