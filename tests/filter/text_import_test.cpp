/*
 * Imports PSD files built in memory and checks whether a text layer becomes a story, falls back to
 * its bitmap or drops out. Import() takes a single layer through a fresh client, and StoryTree()
 * prints the records as text to compare. The round trip sends a file through import, export and
 * import again with one client, and TextLayersOf() reduces a stream to the names, pieces of text
 * and attributes that have to survive.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "common/byte_reader.h"
#include "platform/unicode.h"

#include "tests/support/comma_locale.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/memory_stream.h"
#include "tests/support/psd_builder.h"
#include "tests/support/story_tree.h"
#include "tests/support/temp_folder.h"
#include "tests/support/type_tool_blocks.h"

namespace stratify {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The layer has pixels of its own, so a bitmap in the result shows that the text was not used.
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
  // At 144 dpi a pixel is 500 units: x 10 gives 5000, the size 10.5 gives 5250, and y 30 lies 70
  // pixels above the bottom of the page, which gives 35000. The font name splits into a family and
  // Bold.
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
  // Without a bitmap here, the comparisons below would also hold for a layer that brought nothing.
  ASSERT_THAT(TagsOf(asPixels), Contains(TagBitmapObject));
  for (const auto& c : cases) {
    EXPECT_EQ(Import(RedLayer().Block(c.key, c.block)), asPixels) << c.key << c.block.size();
  }
}

TEST(TextImport, TakesTextWithoutPixelsButNoOtherLayerWithout) {
  const struct {
    const char* what;
    LayerBuilder layer;
    bool imported;
  } cases[] = {
      {"EngineData", LayerBuilder().Block("TySh", Type6Block{}.Build()), true},
      {"older text", LayerBuilder().Block("tySh", LegacyBlock{}.Build()), true},
      {"EngineData that cannot be read", LayerBuilder().Block("TySh", Bytes(100)), false},
      {"pixels", LayerBuilder(), false},
  };
  for (const auto& c : cases) {
    const std::vector tags = TagsOf(Import(c.layer));
    // The flag counts as 1 or 0: one layer with one story, or neither. Unreadable text falls back
    // to pixels, and as there are none the layer is left out.
    EXPECT_EQ(std::ranges::count(tags, TagLayer), c.imported) << c.what;
    EXPECT_EQ(std::ranges::count(tags, TagTextStory), c.imported) << c.what;
  }
}

// Each layer that holds a story: its name, then its pieces of text, each with its font, size and
// colour.
std::string TextLayersOf(const Bytes& stream) {
  const NativeRecords records = ParseNativeStream(stream);
  std::vector<std::string> names;
  // Adding to i rather than taking 1 from the size keeps an empty stream from wrapping round to a
  // huge bound.
  for (size_t i = 0; i + 1 < records.size(); ++i) {
    const uint32_t next = records[i + 1].tag;
    if (records[i].tag != TagLayerDetails || (next != TagTextStory && next != TagTextStoryMatrix)) {
      continue;
    }
    ByteReader details(records[i].payload);
    details.Skip(1);  // flags
    std::u16string name;
    for (char16_t unit; (unit = details.LittleEndian<char16_t>()) != 0;) name += unit;
    names.push_back(Utf16ToUtf8(name));
  }

  std::istringstream tree(StoryTree(records));
  std::string layers;
  size_t story = 0;
  for (std::string line; std::getline(tree, line);) {
    // Names and lines come from two walks over the same records and are paired by order, so at()
    // throws if the tree has more stories than were named.
    if (line.starts_with("TextStory")) layers += "layer " + names.at(story++) + '\n';
    if (line.find("TextString") == line.npos && line.find("TextChar") == line.npos) continue;
    std::string attributes;
    // The attributes stand on the line after the text, and reading it here moves the outer loop
    // past it.
    std::getline(tree, attributes);
    layers += line + '\n' + attributes + '\n';
  }
  return layers;
}

class TextRoundTrip : public testing::Test {
 protected:
  Bytes Imported(const Bytes& file) {
    MemoryStream stream;
    EXPECT_EQ(client_.Import(folder_.Write(u"in.psd", file), &stream), Outcome{S_OK});
    return stream.contents;
  }

  Bytes Exported(const Bytes& records) {
    MemoryStream stream(records);
    EXPECT_EQ(client_.Export(folder_.PathOf(u"out.psd"), &stream), Outcome{S_OK});
    return folder_.Read(u"out.psd");
  }

  const CommaLocale locale_;
  const TempFolder folder_;
  FilterClient client_;
};

TEST_F(TextRoundTrip, KeepsTheTextLayersOfAnExportedFile) {
  // The lengths count the paragraph ends: "Big" and its return make 4, "small" and its return 6.
  // Without /Font the first style takes font 0, Arial, and the second takes font 1, which splits
  // into Georgia and Italic. Its green of .5 is 127.5 of 255 and comes in as 128.
  const Type6Block title{
      .text = u"Big\rsmall\r",
      .paragraphs = {{4}, {6}},
      .styles = {{4, "/FontSize 30 /FillColor << /Type 1 /Values [ 1 1 0 0 ] >>"},
                 {6, "/Font 1 /FontSize 9 /FillColor << /Type 1 /Values [ 1 0 .5 1 ] >>"}},
      .fonts = {u"ArialMT", u"Georgia-Italic"}};
  const LegacyBlock note{.faces = {{1, "CourierNewPSMT"}}, .lines = {{{u"note"}}}};
  const Bytes file = PsdBuilder()
                         .Size(100, 100)
                         .Resolution(144)
                         .Layer(LayerBuilder("paper").At({0, 0, 100, 100}).Fill({255, 255, 255}))
                         .Layer(LayerBuilder("Title").Block("TySh", title.Build()))
                         .Layer(LayerBuilder("note").Block("tySh", note.Build()))
                         .Build();

  const Bytes first = Imported(file);
  const Bytes exported = Exported(first);
  const Bytes second = Imported(exported);
  // The paper layer holds no story and so does not appear.
  EXPECT_EQ(TextLayersOf(first), R"(layer Title
    TextString "Big"
      Typeface "Arial", FontSize 15000, RgbColour 255 0 0, ColourRef ^
    TextString "small"
      Typeface "Georgia", FontSize 4500, Italic, RgbColour 0 128 255, ColourRef ^
layer note
    TextString "note"
      Typeface "Courier New", FontSize 6000, RgbColour 0 0 0, ColourRef ^
)");
  EXPECT_EQ(TextLayersOf(second), TextLayersOf(first));
  // The second import must lose nothing that the export depends on, or the bytes would differ here
  // even with equal text above.
  EXPECT_EQ(Exported(second), exported);
}

}  // namespace
}  // namespace stratify
