/*
 * Runs ConvertLayerColours over small hand-made layers and checks the pixel bytes it leaves. Layer
 * builds a record from a row of hex, Convert hands the records over with an embedded profile and
 * the ids of the built-in ones, and LastRow fetches the result. Records are converted in place, so
 * each test looks at the array it passed in.
 */
#include "psd/layer_colours.h"

#include <gmock/gmock.h>

#include "tests/support/dibs.h"
#include "tests/support/profiles.h"

namespace stratify {
namespace {

using ::testing::ElementsAre;
using ::testing::Gt;
using ::testing::Lt;

constexpr uint16_t kNoSuchProfile = 999;

PsdLayerRecord Layer(int bitCount, const char* row, bool cmyk = false) {
  // Two equal rows, so that a conversion that stops after the first one shows in LastRow.
  return {.colourDib = DibOf(bitCount, {Hex(row), Hex(row)}), .cmykSource = cmyk};
}

bool Convert(std::span<PsdLayerRecord> layers, const Bytes& embedded,
             uint16_t cmykId = kCmykProfileId, uint16_t outputId = kSrgbProfileId) {
  PSD_ICCProfile profile;
  profile.SetData(embedded);
  return ConvertLayerColours(layers, profile, cmykId, outputId);
}

Bytes LastRow(const PsdLayerRecord& layer) { return RowsOf(layer.colourDib).back(); }

TEST(LayerColours, TurnsCmykIntoRgbWithTheEmbeddedProfileOrElseTheBuiltInOne) {
  // The last case names a built-in CMYK profile that does not exist, which must not matter while
  // the embedded one can be used.
  const std::pair<Bytes, uint16_t> cases[] = {{{}, kCmykProfileId},
                                              {BytesOf("no profile"), kCmykProfileId},
                                              {BuiltInProfile(kCmykProfileId), kNoSuchProfile}};
  for (const auto& [embedded, cmykId] : cases) {
    // The first record has no bitmap and must not make the call fail. The second shrinks from four
    // bytes a pixel to three in the order blue, green, red, so 00FFFF00 ends as two low values and
    // a high one.
    PsdLayerRecord layers[] = {{.cmykSource = true}, Layer(32, "00000000 00FFFF00 FFFFFFFF", true)};
    ASSERT_TRUE(Convert(layers, embedded, cmykId));
    EXPECT_FALSE(layers[1].cmykSource);
    EXPECT_THAT(LastRow(layers[1]), ElementsAre(Gt(250), Gt(250), Gt(250),  // paper
                                                Lt(70), Lt(70), Gt(220),    // red
                                                Lt(30), Lt(30), Lt(30)));
  }
}

TEST(LayerColours, TurnsProfiledRgbIntoSrgbButForTheColoursOfAnIndexedDocument) {
  // The profile swaps red and blue, so FF0000 turns into 0000FF. The fourth byte of the 32-bit
  // pixel, 07, passes through, and the 8-bit row stays as it is.
  PsdLayerRecord layers[] = {Layer(24, "FF0000 00FF00"), Layer(32, "0000FF07"), Layer(8, "FF0000"),
                             Layer(24, "FF0000 00FF00")};
  layers[3].indexedSource = true;
  ASSERT_TRUE(Convert(layers, SwappedRgbProfile()));
  EXPECT_EQ(LastRow(layers[0]), Hex("0000FF 00FF00"));
  EXPECT_EQ(LastRow(layers[1]), Hex("FF000007"));
  EXPECT_EQ(LastRow(layers[2]), Hex("FF0000"));
  EXPECT_EQ(LastRow(layers[3]), Hex("FF0000 00FF00"));
}

TEST(LayerColours, LeavesRgbAloneWithoutAnRgbProfile) {
  for (const Bytes& embedded : {Bytes(), Bytes(200, 1), BuiltInProfile(kCmykProfileId),
                                Renamed(SwappedRgbProfile(), "RGB ", "GRAY")}) {
    PsdLayerRecord layers[] = {Layer(24, "010203")};
    EXPECT_TRUE(Convert(layers, embedded));
    EXPECT_EQ(LastRow(layers[0]), Hex("010203"));
  }
}

TEST(LayerColours, ConvertsNothingWithoutABuiltInProfile) {
  PsdLayerRecord layers[] = {Layer(32, "01020304", true)};
  // Both calls share one record, so a failure that had already changed the pixels or the flag
  // would show below.
  EXPECT_FALSE(Convert(layers, {}, kNoSuchProfile));
  EXPECT_FALSE(Convert(layers, {}, kCmykProfileId, kNoSuchProfile));
  EXPECT_TRUE(layers[0].cmykSource);
  EXPECT_EQ(LastRow(layers[0]), Hex("01020304"));
}

TEST(LayerColours, MindsAProfileThatGivesNoTransformOnlyWhenALayerNeedsOne) {
  PsdLayerRecord rgb[] = {Layer(24, "010203")};
  PsdLayerRecord grey[] = {Layer(8, "01")};
  EXPECT_THROW(Convert(rgb, IncompleteRgbProfile()), CBException);
  EXPECT_TRUE(Convert(grey, IncompleteRgbProfile()));
  // The record that met the exception is still fit for a later conversion.
  EXPECT_TRUE(Convert(rgb, SwappedRgbProfile()));
}

}  // namespace
}  // namespace stratify
