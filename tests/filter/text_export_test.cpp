/*
 * Exports short streams of native records and checks the text in the PSD that comes out.
 * Exported() hands the records to the client as a stream and returns the written file as a string,
 * and TextBlockOf() cuts one text block out of it for comparison. One client serves all exports of
 * a test, so what an export leaves in the filter would show in the next.
 */
#include <gmock/gmock.h>

#include "common/byte_reader.h"
#include "tests/support/comma_locale.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/memory_stream.h"
#include "tests/support/native_stream.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

using namespace std::string_literals;
using ::testing::HasSubstr;

// At 72 dpi a pixel is 1000 native units, so 7500 units are 7.5 pixels.
const NativeRecord kDpi{TagDocumentResolution, LeDouble(72)};
const NativeRecord kLayer{TagLayerDetails, Hex("01") + LeName(u"Text")};
const NativeRecord kStory{TagTextStory, Bytes(12)};
// Records between a down and an up are the children of the record before the down.
const NativeRecord kDown{TagDown}, kUp{TagUp};

// A page of 100 by 100 pixels.
NativeRecord Page(const Bytes& offset = {}) {
  return {TagPageInfo, Le32(100'000) + Le32(100'000) + offset};
}

NativeRecord Text(std::u16string_view units) { return {TagTextString, LeUnits(units)}; }

class TextExport : public testing::Test {
 protected:
  std::string Exported(const NativeRecords& records) {
    MemoryStream input(NativeStream(records));
    EXPECT_EQ(client_.Export(folder_.PathOf(u"a.psd"), &input), Outcome{S_OK});
    return std::string(AsText(folder_.Read(u"a.psd")));
  }

  // The file needs decimal points, as in 16.0, even where the locale writes a comma. Declared
  // first, the locale is in force before the client is made and until it is gone.
  const CommaLocale locale_;
  const TempFolder folder_;
  FilterClient client_;
};

// The 'TySh' block of the first layer that has one, up to its warp.
std::string TextBlockOf(const std::string& file) {
  const size_t start = file.find("8BIMTySh");
  // The search minds case, so the older tySh key does not match. Where no warp follows, substr
  // cuts the huge count down to the rest of the file.
  return start == file.npos ? "none" : file.substr(start, file.find("warp", start) - start);
}

TEST_F(TextExport, ALayerKeepsItsFirstStory) {
  const std::string file = Exported({kDpi, Page(), kLayer, kStory, kDown, Text(u"A"), kUp,  //
                                     kStory, kDown, Text(u"B"), kUp});
  // The s suffix keeps the zero bytes of the UTF-16 text, at which a plain literal would end.
  EXPECT_THAT(file, HasSubstr("/Text (\xFE\xFF\0A)"s));
  EXPECT_THAT(file, HasSubstr("/FontSize 16.0\n"));
}

TEST_F(TextExport, AStoryAmongTheChildrenOfARecordThatIsNotReadIsPassedOver) {
  for (const NativeTag tag : {NativeTag{7777}, TagObjectValue}) {
    const auto story = [&](const NativeRecords& children) {
      NativeRecords records{kDpi, Page(), kLayer, kStory, kDown, Text(u"Hello"), {tag}};
      records.insert(records.end(), children.begin(), children.end());
      records.insert(records.end(), {Text(u"World"), kUp});
      return TextBlockOf(Exported(records));
    };
    const std::string block = story({kDown,
                                     {TagTextStory, Le32(75'000) + Le32(75'000) + Le32(0)},
                                     kDown,
                                     Text(u"Hidden"),
                                     kUp,
                                     kUp});
    // The equality below would also hold if neither export had a text block, so this check shows
    // first that World follows Hello directly.
    EXPECT_THAT(block, HasSubstr("\0H\0e\0l\0l\0o\0W"s)) << tag;
    EXPECT_EQ(block, story({})) << tag;
  }
}

TEST_F(TextExport, TheOriginCountsFromThePageOffset) {
  const std::string block = TextBlockOf(Exported({kDpi,
                                                  Page(Le32(5000)),
                                                  kLayer,
                                                  kStory,
                                                  kDown,
                                                  {TagTextOrigin, Le32(7500) + Le32(15000)},
                                                  kUp}));
  ByteReader translation(AsBytes(block));
  // Skips signature, key, length and version, 14 bytes, and the first four numbers of the
  // transform to reach its translation. The single page offset comes off both axes: 7500 - 5000 is
  // 2.5 pixels, and 15000 - 5000 is 10 pixels up from the bottom, so 100 - 10 = 90.
  translation.Skip(14 + 4 * sizeof(double));
  EXPECT_EQ(translation.Double(), 2.5);
  EXPECT_EQ(translation.Double(), 90);
}

TEST_F(TextExport, AStoryThatNeverEndsDoesNotSpoilTheNextLayer) {
  const std::string alone = Exported({kDpi, Page(), kLayer, kStory, kDown, Text(u"new"), kUp});
  const std::string file = Exported({kDpi,
                                     Page(),
                                     kLayer,
                                     kStory,
                                     kDown,
                                     {TagBold},
                                     kDown,
                                     Text(u"old"),
                                     kDown,  //
                                     kLayer,
                                     kUp,
                                     kUp,
                                     kUp,  //
                                     kLayer,
                                     kStory,
                                     kDown,
                                     Text(u"new"),
                                     kUp});
  // The story cut short goes out under the older key, so the search for TySh finds the last layer.
  EXPECT_THAT(file, HasSubstr("8BIMtySh"));
  EXPECT_EQ(TextBlockOf(file), TextBlockOf(alone));
}

// Rather than a layer of the older kind of text without any.
TEST_F(TextExport, AStoryThatTheStreamLeavesOpenKeepsItsText) {
  const NativeRecord paragraph{TagParagraph};
  const std::string file = Exported(
      {kDpi, Page(), kLayer, kStory, kDown, paragraph, kDown, Text(u"open"), kDown, {TagBold}});
  EXPECT_THAT(TextBlockOf(file), HasSubstr("/Text (\xFE\xFF\0o\0p\0e\0n)"s));
  EXPECT_THAT(file, testing::Not(HasSubstr("8BIMtySh")));
}

TEST_F(TextExport, AnExportInheritsNoFontsColoursOrOffset) {
  // The references count records from 1, downs included. In the second export records 6 and 7 are
  // the font and the colour, so the 6 and 7 here would find them if its definitions stayed in the
  // filter.
  const NativeRecords references = {kDpi,
                                    Page(),
                                    kLayer,
                                    kStory,
                                    kDown,
                                    {TagTypeface, Le32(6)},
                                    {TagColourRef, Le32(7)},
                                    {TagTextOrigin, Bytes(8)},
                                    Text(u"a"),
                                    kUp};
  const std::string first = TextBlockOf(Exported(references));
  Exported({kDpi,
            Page(Le32(5000)),
            kLayer,
            kStory,
            kDown,
            {TagFontDefinition, LeName(u"Old") + LeName(u"Old")},
            {TagRgbColour, Hex("010203")},
            Text(u"old"),
            kDown});
  EXPECT_EQ(TextBlockOf(Exported(references)), first);
}

TEST_F(TextExport, LaterLayersUseTheDefinitionsOfEarlierStories) {
  // The colour is record 6. Opacity comes first in the values, then red, green and blue: hex 33 is
  // 51, and 51 / 255 = .2.
  EXPECT_THAT(Exported({kDpi,
                        Page(),
                        kLayer,
                        kStory,
                        kDown,
                        {TagRgbColour, Hex("FF3300")},
                        kUp,  //
                        kLayer,
                        kStory,
                        kDown,
                        {TagColourRef, Le32(6)},
                        Text(u"a"),
                        kUp}),
              HasSubstr("/Values [ 1.0 1.0 .2 0.0 ]"));
}

}  // namespace
}  // namespace stratify
