/*
 * Checks the import of the older kind of text layer into native story records. LayerOf builds a
 * block and reads it into a layer, Import writes that layer's records at a given dpi, and Tree
 * prints them for comparison. Lengths come out in millipoints: a pixel is 72000 / dpi, so 750 at
 * 96 dpi and 500 at 144.
 */
#include "psd/LegacyTextTool/legacy_import.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "psd/text/type_tool_reader.h"
#include "tests/support/story_tree.h"
#include "tests/support/type_tool_blocks.h"

namespace stratify {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// 100 pixels wide, in a document 600 pixels high.
PsdLayerRecord LayerOf(const LegacyBlock& block) {
  PsdLayerRecord layer{.layerRect = {0, 0, 800, 600}, .placement = {10, 0, 110, 20}};
  EXPECT_EQ(ReadTypeToolText(block.Build(), layer.textRecord), ErrNone);
  return layer;
}

NativeRecords Import(const PsdLayerRecord& layer, double dpi = 96) {
  return WrittenRecords([&](RecordWriter& writer) { ImportLegacyTextLayer(writer, layer); }, dpi);
}

std::string Tree(const LegacyBlock& block, double dpi = 96) {
  return StoryTree(Import(LayerOf(block), dpi));
}

TEST(LegacyImport, WritesLinesAsParagraphsAndEachFamilyOnce) {
  // The position is 40 * 750 = 30000 across and, counted from the bottom, (600 - 120) * 750 =
  // 360000. Both Arial faces share one definition, with Bold moved to the run. A size of 20 << 16
  // is 20 pixels in 16.16, so 15000.
  EXPECT_EQ(Tree({.faces = {{1, "Arial"}, {2, "Arial", "Bold"}, {3, "Caf\xE9", "Italic"}},
                  .styles = {{.id = 1, .face = 1, .kerning = 50000, .autoKern = true},
                             {.id = 2, .face = 2, .size = 20 << 16},
                             {.id = 3, .face = 3, .leading = 24 << 16}},
                  .x = 40,
                  .y = 120,
                  .lines = {{{u"A\u0416", 1}, {u"b\r", 2}}, {{u"c", 3}}},
                  .colour = {0, 0x0101, 0x0202, 0x0303}}),
            R"(
TextStory 30000 360000 1
  TextBoxWidth 75000 0, ObjectValue 75000, FontDefinition "Arial", FontDefinition "Café"
  AttributesEnd
  Paragraph
    ParagraphLeading 18000
    TextString "AЖ"
      Typeface "Arial", FontSize 9000, RgbColour 1 2 3, ColourRef ^
    TextChar "b"
      Typeface "Arial", FontSize 15000, Bold, RgbColour 1 2 3, ColourRef ^
    ParagraphEnd
  Paragraph
    TextChar "c"
      Typeface "Café", FontSize 9000, Italic, RgbColour 1 2 3, ColourRef ^
    ParagraphEnd
      Typeface "Café", FontSize 9000, Italic, RgbColour 1 2 3, ColourRef ^)");
}

TEST(LegacyImport, ConvertsKerningTrackingAndBaselineShift) {
  const LegacyBlock block{
      .styles = {
          {.id = 1, .face = 1, .tracking = 5240, .kerning = -50000, .baselineShift = 1 << 16}}};
  // At 144 dpi a shift of 1 << 16, one pixel, is 500. The kerning follows the text as a record of
  // its own.
  EXPECT_THAT(Tree(block, 144), HasSubstr(R"(
    TextString "Hi"
      Typeface "Arial", FontSize 6000, BaselineShift 500, Tracking 96, RgbColour 0 0 0
      ColourRef ^
    Kern -600 0
      Typeface "Arial", FontSize 6000
    ParagraphEnd
)"));
  EXPECT_THAT(Tree({.styles = {{.id = 1, .face = 1, .tracking = -10}}}), HasSubstr("Tracking 0,"));
}

TEST(LegacyImport, TakesTheAspectOutOfTheTransform) {
  // A plain story stands at x and y, 750 and (600 - 2) * 750 = 448500, and one with a matrix at
  // the transform's offset. The row (3, 4) has length 5 and becomes 0.6 and 0.8, or 39322 and
  // 52429 in 16.16. A row of zeros stays as it is, NaN becomes 0 and 1e99 the largest 32-bit
  // value.
  const struct {
    BlockTransform transform;
    std::string story;
    std::string afterWidth;
  } cases[] = {
      {{2, 0, 0, 1, 0, 0}, "TextStory 750 448500 0", "AspectRatio 131072"},
      {{1, 0, 0, 1, 5, 100}, "TextStoryMatrix 65536 0 0 65536 3750 375000 0", "ObjectValue"},
      {{3, 4, -2, 0.5, 0, 0}, "TextStoryMatrix 39322 -131072 52429 32768 0 450000 0", "AspectR"},
      {{0, 0, 0, 1, 0, 0}, "TextStoryMatrix 0 0 0 65536 0 450000 0", "ObjectValue"},
      {{NAN, 0, 0, 1, 1e99, NAN}, "TextStoryMatrix 0 0 0 65536 2147483647 0 0", "ObjectValue"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(Tree({.transform = c.transform, .x = 1, .y = 2}),
                StartsWith("\n" + c.story + "\n  TextBoxWidth 75000 0, " + c.afterWidth));
  }
}

TEST(LegacyImport, ClosesParagraphsThatHoldNoRun) {
  EXPECT_THAT(Tree({.lines = {}}), EndsWith("AttributesEnd\n  Paragraph\n    ParagraphEnd"));
  // The return ends the first paragraph, and the empty one after it still has to be opened and
  // closed.
  EXPECT_THAT(Tree({.lines = {{{u"a\r"}}}}),
              EndsWith("^\n    ParagraphEnd\n  Paragraph\n    ParagraphEnd"));
}

TEST(LegacyImport, StartsAParagraphAfterALineFeedInsideTheText) {
  // The line feeds are put into the elements after reading, so the result does not hang on how the
  // reader treats them. One before a return makes a single break: three paragraphs are expected,
  // not four.
  PsdLayerRecord layer = LayerOf({.lines = {{{u"a?\r"}}, {{u"b?c"}}}});
  for (TextElement& element : layer.textRecord.elements) {
    if (element.code == u'?') element.code = u'\n';
  }
  const std::string attributes =
      "\n      Typeface \"Arial\", FontSize 9000, RgbColour 0 0 0, ColourRef ^";
  std::string paragraphs = "AttributesEnd";
  for (const std::string text : {"\"a\"", "\"b\"", "\"c\""}) {
    paragraphs +=
        "\n  Paragraph\n    TextChar " + text + attributes + "\n    ParagraphEnd" + attributes;
  }
  EXPECT_THAT(StoryTree(Import(layer)), EndsWith(paragraphs));
}

TEST(LegacyImport, CopesWithAHundredThousandLines) {
  // 99'999 returns and one letter make 100'000 paragraphs, enough to show up recursion for each
  // line or quadratic time.
  const auto tags = TagsOf(Import(LayerOf({.lines = {{{std::u16string(99'999, u'\r') + u"a"}}}})));
  EXPECT_EQ(std::ranges::count(tags, TagParagraph), 100'000);
}

}  // namespace
}  // namespace stratify
