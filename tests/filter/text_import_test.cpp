#include <gmock/gmock.h>

#include "tests/support/comma_locale.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/psd_builder.h"
#include "tests/support/story_tree.h"
#include "tests/support/temp_folder.h"
#include "tests/support/type_tool_blocks.h"

namespace stratify {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

LayerBuilder RedLayer() { return LayerBuilder().At({1, 2, 5, 4}).Fill({255, 0, 0}).Opacity(100); }

// As the only layer of a document 100 pixels high, at 144 dpi.
NativeRecords Import(const LayerBuilder& layer) {
  const CommaLocale locale;
  const TempFolder folder;
  const Bytes file = PsdBuilder().Size(100, 100).Resolution(144).Layer(layer).Build();
  MemoryStream stream;
  EXPECT_EQ(FilterClient().Import(folder.Write(u"in.psd", file), &stream), Outcome{S_OK});
  return ParseNativeStream(stream.contents);
}

TEST(TextImport, PutsAStoryInPlaceOfTheBitmap) {
  const Type6Block block{.transform = {1, 0, 0, 1, 10, 30},
                         .styles = {{3, "/FontSize 10.5"}},
                         .fonts = {u"TimesNewRomanPS-BoldMT"}};
  const NativeRecords records = Import(RedLayer().Block("TySh", block.Build()));
  EXPECT_THAT(TagsOf(records), Not(Contains(TagBitmapObject)));
  EXPECT_EQ(StoryTree(records), R"(
TextStory 5000 35000 0
  StoryPreamble, TextBoxWidth 2000 0, ObjectValue 0, AttributesEnd
  FontDefinition "Times New Roman"
  Paragraph
    TextString "Hi"
      Typeface "Times New Roman", FontSize 5250, Bold, RgbColour 0 0 0, ColourRef ^
    ParagraphEnd)");
}

TEST(TextImport, ImportsLegacyText) {
  const LegacyBlock block{.faces = {{1, "CourierNewPSMT"}}, .x = 10, .y = 30};
  const NativeRecords records = Import(RedLayer().Block("tySh", block.Build()));
  EXPECT_THAT(TagsOf(records), Not(Contains(TagBitmapObject)));
  EXPECT_THAT(StoryTree(records), HasSubstr(R"(
TextStory 5000 35000 0
  TextBoxWidth 2000 0, ObjectValue 2000, FontDefinition "Courier New", AttributesEnd
  Paragraph
    TextString "Hi"
)"));
}

TEST(TextImport, ImportsTheBitmapOfALayerWhoseTextCannotBeRead) {
  const struct {
    const char* key;
    Bytes block;
  } cases[] = {
      {"TySh", {}},
      {"tySh", {}},
      {"TySh", Bytes(100)},
      {"TySh", Bytes(56) + BytesOf("EngineDatatdta....no dictionary.")},
  };
  const NativeRecords asPixels = Import(RedLayer());
  ASSERT_THAT(TagsOf(asPixels), Contains(TagBitmapObject));
  for (const auto& c : cases) {
    EXPECT_EQ(Import(RedLayer().Block(c.key, c.block)), asPixels) << c.key << c.block.size();
  }
}

TEST(TextImport, LeavesOutTextWithoutABitmap) {
  EXPECT_THAT(TagsOf(Import(LayerBuilder().Block("TySh", Type6Block{}.Build()))),
              Not(Contains(TagLayer)));
}

}  // namespace
}  // namespace stratify
