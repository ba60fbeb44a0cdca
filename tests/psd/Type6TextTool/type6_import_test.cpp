/*
 * Builds small type blocks, imports each as a text layer and compares the records written with a
 * text tree or an outline. Import sets up the layer, checks the result code and returns the
 * records; Tree turns them into indented text, and Outline reduces that text to paragraphs,
 * strings and breaks. Expected numbers are in millipoints, with heights measured from the bottom
 * of the page. A block with a box is area text and one without is point text, which changes the
 * width, the anchor and the handling of line breaks.
 */
#include "psd/Type6TextTool/type6_import.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "tests/support/story_tree.h"
#include "tests/support/type_tool_blocks.h"

namespace stratify {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using enum Type6ImportResult;
using Runs = std::vector<Type6Block::Run>;

// As a layer 100 pixels wide, in a document 600 pixels high.
NativeRecords Import(const Bytes& block, Type6ImportResult expected = Converted, double dpi = 96) {
  // At 96 dpi a pixel is 750 millipoints. The placement is 110 - 10 = 100 pixels wide, so point
  // text gets a TextBoxWidth of 75000, and the page is 600 * 750 = 450000 high, which is the
  // anchor height of a block without translation.
  const PsdLayerRecord layer{
      .layerRect = {0, 0, 800, 600}, .placement = {10, 0, 110, 20}, .engineData = block};
  // The result code is checked inside the callback, so a test that only looks at records still
  // fails when the import answers something else.
  return WrittenRecords(
      [&](RecordWriter& writer) { EXPECT_EQ(ImportType6TextLayer(writer, layer), expected); }, dpi);
}

// The tree begins with a line feed, which is why expected strings open on a line of their own and
// the StartsWith patterns begin with one.
std::string Tree(const Type6Block& block, double dpi = 96) {
  return StoryTree(Import(block.Build(), Converted, dpi));
}

// Paragraphs in brackets, text records in quotes and line breaks as slashes.
std::string Outline(const Type6Block& block) {
  // Kept in a local because the views taken in the loop point into it.
  const std::string tree = Tree(block);
  std::string outline;
  for (size_t at = 0; at < tree.size(); ++at) {
    const std::string_view rest = std::string_view(tree).substr(at);
    // The line feed is part of the pattern, or every ParagraphEnd would also open a bracket.
    if (rest.starts_with("Paragraph\n")) outline += '[';
    if (rest.starts_with("ParagraphEnd")) outline += ']';
    if (rest.starts_with("LineBreak")) outline += '/';
    if (rest.starts_with("TextChar") || rest.starts_with("TextString")) {
      // A record's text runs from the first quote to the first quote that ends a line, so an empty
      // string still yields a pair of quotes.
      outline +=
          "'" + std::string(rest.substr(0, rest.find("\"\n")).substr(rest.find('"') + 1)) + "'";
    }
  }
  return outline;
}

// Run lengths count UTF-16 units: four ASCII characters, two units for the emoji, one for U+5C28
// and one for the paragraph end make the first run 8. U+5C28 consists of the bytes of a backslash
// and a parenthesis, which must not be taken for string syntax. The second style covers only the
// last paragraph end, so Georgia appears there and not on "b". The font without a name gets no
// definition, yet still counts, so Font 2 is Georgia.
TEST(Type6Import, WritesPointText) {
  EXPECT_EQ(Tree({.transform = {1, 0, 0, 1, 40, 120},
                  .text = u"(a\\)\U0001F600\u5C28\rb\r",
                  .paragraphs = {{8}, {2, "/Justification 2"}},
                  .styles = {{9, "/AutoKerning true /FontSize 10.5"}, {1, "/Font 2"}},
                  .fonts = {u"ArialMT", std::nullopt, u"Georgia-BoldItalic"}}),
            R"tree(
TextStory 30000 360000 1
  StoryPreamble, TextBoxWidth 75000 0, ObjectValue 0, AttributesEnd, FontDefinition "Arial"
  FontDefinition "Georgia"
  Paragraph
    TextString "(a\)😀尨"
      Typeface "Arial", FontSize 7875, RgbColour 0 0 0, ColourRef ^
    ParagraphEnd
  Paragraph
    AlignCentre
    TextChar "b"
      Typeface "Arial", FontSize 7875, RgbColour 0 0 0, ColourRef ^
    Typeface "Georgia", FontSize 9000, Bold, Italic, ParagraphEnd)tree");
}

// At 144 dpi a pixel is 500 millipoints. The scale of 2 applies to the box (100 * 2 * 500 =
// 100000), the font size, the leading and the baseline shift, but the end indent stays at 3 * 500
// = 1500. The corner (4, 8) lands on (48, 136), which gives 24000 and (600 - 136) * 500 = 232000.
TEST(Type6Import, ScalesTheBoxAndTheCharactersButNotTheIndents) {
  EXPECT_EQ(Tree({.transform = {2, 0, 0, 2, 40, 120},
                  .paragraphs = {{3, "/EndIndent 3"}},
                  .styles = {{3, "/AutoLeading false /Leading 15 /BaselineShift -1.5"}},
                  .box = "4 8 104 58"},
                 144),
            R"(
TextStoryMatrix 65536 0 0 65536 24000 232000 0
  StoryPreamble, TextBoxWidth 100000 1, TextBoxHeight 50000, ObjectValue 0, AttributesEnd
  FontDefinition "Arial"
  Paragraph
    EndIndent 1500, LineSpacing 15000
    TextString "Hi"
      Typeface "Arial", FontSize 12000, RgbColour 0 0 0, ColourRef ^, BaselineShift -1500
    ParagraphEnd)");
  // The right and bottom edges lie before the left and top ones, so width and height become 0
  // instead of negative, while the anchor still follows the corner (4, 8).
  EXPECT_THAT(Tree({.transform = {1, 0, 0, 1, 40, 120}, .box = "4 8 0 0"}),
              StartsWith("\nTextStory 33000 354000 0\n"
                         "  StoryPreamble, TextBoxWidth 0 1, TextBoxHeight 0,"));
}

// The box's corner lies at (110, 70) moved, (120, 90) scaled and (80, 60) turned.
TEST(Type6Import, AnchorsAreaTextAtTheCornerOfItsBox) {
  // Heights are flipped against the page: the moved corner at y = 70 gives (600 - 70) * 750 =
  // 397500. A pure translation needs no matrix and is written as TextStory. A coordinate that is
  // not a number becomes 0, while the other one is still worked out from the corner.
  const struct {
    const char* what;
    BlockTransform transform;
    std::string anchor;
  } cases[] = {
      {"moved", {1, 0, 0, 1, 100, 50}, "TextStory 82500 397500 0"},
      {"scaled", {2, 0, 0, 2, 100, 50}, "TextStoryMatrix 65536 0 0 65536 90000 382500 0"},
      {"turned", {0, 1, -1, 0, 100, 50}, "TextStoryMatrix -1 -65536 65536 -1 60000 405000 0"},
      {"not a number", {NAN, 0, 0, 1, 100, 50}, "TextStoryMatrix 65536 0 0 -65536 0 397500 0"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(Tree({.transform = c.transform, .box = "10 20 30 40"}),
                StartsWith("\n" + c.anchor + "\n"))
        << c.what;
  }
}

// The matrix holds only direction and slant, in units of 65536. Vertical scale goes into the font
// size, so 3 gives 27000, and the ratio of width to height into AspectRatio, so 2 to 1 gives
// 131072. A transform that is zero, singular or not a number falls back to one fixed matrix and a
// font size of 0. A size beyond 32 bits stops at 2147483647. The box width stays 75000 throughout,
// as point text takes it from the layer.
TEST(Type6Import, SplitsTheTransformIntoMatrixScaleAndAspect) {
  const struct {
    const char* what;
    BlockTransform transform;
    std::string matrix, afterWidth, size;
  } cases[] = {
      {"stretched", {2, 0, 0, 1}, "65536 0 0 65536", "AspectRatio 131072", "9000"},
      {"mirrored", {1, 0, 0, -1}, "65536 0 0 -65536", "ObjectValue", "9000"},
      {"turned left", {0, -3, 3, 0}, "-1 65536 -65536 -1", "ObjectValue", "27000"},
      {"slanted", {1, 0, -1, 1}, "65536 0 65536 65536", "ObjectValue", "9000"},
      {"zero", {0, 0, 0, 0}, "65536 0 0 -65536", "ObjectValue", "0"},
      {"singular", {1, 0, 1, 0}, "65536 0 0 -65536", "ObjectValue", "0"},
      {"not a number", {NAN, 0, 0, INFINITY}, "65536 0 0 -65536", "ObjectValue", "0"},
      {"huge", {1e9, 0, 0, 1e9}, "65536 0 0 65536", "ObjectValue", "2147483647"},
  };
  for (const auto& c : cases) {
    const std::string tree = Tree({.transform = c.transform});
    EXPECT_THAT(tree, StartsWith("\nTextStoryMatrix " + c.matrix + " 0 450000 0\n")) << c.what;
    EXPECT_THAT(tree, HasSubstr("TextBoxWidth 75000 0, " + c.afterWidth)) << c.what;
    EXPECT_THAT(tree, HasSubstr("FontSize " + c.size + ",")) << c.what;
  }
  // All but flat: the slant keeps its direction.
  EXPECT_THAT(Tree({.transform = {1, 0, -1, 1e-9}}), StartsWith("\nTextStoryMatrix 65536 0 6"));
}

// Values that equal the default write nothing, so the text follows the Paragraph record at once;
// an unknown justification such as 7 is treated the same way. The records come in a fixed order,
// whatever the order of the properties. The style has a Leading of 9, which must not show up as
// LineSpacing while AutoLeading is on.
TEST(Type6Import, WritesParagraphAttributes) {
  const struct {
    std::string properties, records;
  } cases[] = {
      {"/Justification 0 /SpaceAfter 0.0", "TextString \"Hi\""},
      {"/Justification 7", "TextString \"Hi\""},
      {"/Justification 1", "AlignRight"},
      {"/Justification 6", "AlignJustify"},
      {"/FirstLineIndent 10", "FirstLineIndent 7500"},
      {"/SpaceAfter 5 /SpaceBefore 4 /EndIndent 3 /StartIndent 2 /FirstLineIndent -2",
       "FirstLineIndent 0, StartIndent 1500, EndIndent 2250, SpaceBefore 3000, SpaceAfter 3750"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(
        Tree({.paragraphs = {{3, c.properties}}, .styles = {{3, "/AutoLeading true /Leading 9"}}}),
        HasSubstr("Paragraph\n    " + c.records + "\n"));
  }
}

// Equal horizontal and vertical scales only change the size (2 * 9000 = 18000), with no
// AspectRatio. A negative size becomes 0 and a font index outside the list becomes -1. The first
// colour value is not a component: RGB takes the next three, limited to 0 to 1, so .5 gives 128.
// CMYK keeps its own components as fractions of 16777216, without a limit, beside an RGB
// equivalent: magenta 0 and black .25 give green .75 * 255 = 191. Kerning and tracking that round
// to 0 leave no record.
TEST(Type6Import, WritesCharacterAttributes) {
  const std::string arial = "Typeface \"Arial\", FontSize 9000, ";
  const std::string black = "RgbColour 0 0 0, ColourRef ^";
  const struct {
    std::string style, records;
  } cases[] = {
      {"/FauxBold true /Underline true /FontBaseline 1", arial + "Bold, Underline, Superscript, "},
      {"/FauxItalic true /Strikethrough true /FontBaseline 2",
       arial + "Italic, Strikethrough, Subscript, "},
      {"/HorizontalScale .5", arial + "AspectRatio 32768, " + black},
      {"/HorizontalScale 2 /VerticalScale 2", "FontSize 18000, " + black},
      {"/VerticalScale 0", "FontSize 0, " + black},
      {"/FontSize -5", "FontSize 0, " + black},
      {"/Font 1", "Typeface -1, "},
      {"/Font -1", "Typeface -1, "},
      {"/FillColor << /Values [ 1 1 .5 0 ] >>", "RgbColour 255 128 0, ColourRef ^"},
      {"/FillColor << /Type 1 /Values [ 1 7 -1 ] >>", "RgbColour 255 0 0, ColourRef ^"},
      {"/FillColor << /Type 2 /Values [ 0 1 0 .5 .25 ] >>",
       "ExtendedColour 0 191 96 3 0 0 0 16777216 0 8388608 4194304 0, ColourRef ^"},
      {"/FillColor << /Type 2 /Values [ 1 2 .2 .3 2 ] >>",
       "ExtendedColour 0 0 0 3 0 0 0 33554432 3355443 5033164 33554432 0, ColourRef ^"},
      {"/FillColor << /Type 0 /Values [ 1 .2857 ] >>", "RgbColour 73 73 73, ColourRef ^"},
      {"/FillColor << /Type 0 /Values [ 1 1 ] >>", "RgbColour 255 255 255, ColourRef ^"},
      {"/FillColor << /Type 0 /Values [ 1 0 ] >>", arial + black},
      {"/FillColor << /Type 3 >>", arial + "ColourRef 0"},
      {"/Kerning .4 /Tracking -.4", "Paragraph\n    TextString \"Hi\"\n      " + arial + black},
  };
  for (const auto& c : cases) EXPECT_THAT(Tree({.styles = {{3, c.style}}}), HasSubstr(c.records));
}

// A size that was whole millipoints, and a level, come back from the few decimals of a file.
TEST(Type6Import, TakesSizesAndColoursToTheNearestMillipointAndLevel) {
  // Truncation would lose one unit here: 13.3333 * 750 is 9999.975 and must give 10000, and .0039
  // * 255 is 0.9945 and must give 1. The last case guards the other side, since 1.33266 * 750 =
  // 999.495 must stay 999.
  const struct {
    std::string style, records;
  } cases[] = {
      {"/FontSize 13.3333 /FillColor << /Type 1 /Values [ 1 .0039 .0078 .0118 ] >>",
       "FontSize 10000, RgbColour 1 2 3,"},
      {"/FontSize 53.3333 /FillColor << /Type 1 /Values [ 1 .99608 .5 .00392 ] >>",
       "FontSize 40000, RgbColour 254 128 1,"},
      {"/FontSize 20.83333", "FontSize 15625,"},
      {"/FontSize 1.33266", "FontSize 999,"},
  };
  for (const auto& c : cases) EXPECT_THAT(Tree({.styles = {{3, c.style}}}), HasSubstr(c.records));
}

// The runs here set no properties of their own, so what appears comes from the normal style. Its
// underline and its vertical scale of 3 are left out, or the size would be 45000 instead of 20 *
// 750 = 15000.
TEST(Type6Import, TakesFontSizeAndColourAloneFromTheNormalStyle) {
  Type6Block block{.fonts = {u"ArialMT", u"Georgia"},
                   .normalStyle =
                       "/Font 1 /FontSize 20 /FillColor << /Values [ 1 0 1 0 ] >> "
                       "/Underline true /VerticalScale 3"};
  EXPECT_THAT(Tree(block), HasSubstr("\"Georgia\", FontSize 15000, RgbColour 0 255 0,"));
  // With no normal style to fall back on, the font is the first in the list, the size 0 and the
  // colour black.
  block.normalStyle = "";
  EXPECT_THAT(Tree(block), HasSubstr("\"Arial\", FontSize 0, RgbColour 0 0 0,"));
}

// Halves round away from zero: -.5 becomes -1 and 2.5 becomes 3. The kern is a record of its own
// ahead of the run's text, and tracking is an attribute of the text. The second run holds nothing
// but the paragraph end, so it gets neither, although its style is the same.
TEST(Type6Import, WritesKerningAndTrackingInEmUnits) {
  const std::string style = "/Kerning -.5 /Tracking 2.5";
  EXPECT_THAT(Tree({.styles = {{2, style}, {1, style}}}), EndsWith(R"(
  Paragraph
    Kern -1 0
      Typeface "Arial", FontSize 9000, KernInEmUnits
    TextString "Hi"
      Typeface "Arial", FontSize 9000
      Tracking 3
        TrackingInEmUnits
      RgbColour 0 0 0, ColourRef ^
    Typeface "Arial", FontSize 9000, ParagraphEnd)"));
}

// Capitals are made by changing the text itself, and only for ASCII letters, so é stays as it is.
// Small capitals split a run by case: "A" keeps 15000, while "bc" becomes "BC" at 66 percent,
// 9900.
TEST(Type6Import, WritesCapitals) {
  EXPECT_THAT(Tree({.text = u"azéAbc\r",
                    .styles = {{3, "/FontCaps 2"}, {4, "/FontCaps 1"}},
                    .normalStyle = "/FontSize 20"}),
              EndsWith(R"(
    TextString "AZé"
      Typeface "Arial", FontSize 15000, RgbColour 0 0 0, ColourRef ^
    TextChar "A"
      Typeface "Arial", FontSize 15000, RgbColour 0 0 0, ColourRef ^
    TextString "BC"
      Typeface "Arial", FontSize 9900, RgbColour 0 0 0, ColourRef ^
    Typeface "Arial", FontSize 15000, ParagraphEnd)"));
}

// Character 3 is a line break, which starts a new paragraph in point text and stays a LineBreak in
// area text. A carriage return inside a paragraph run is dropped, and a paragraph run without one
// at its end does not close the paragraph. Runs that are too long are cut to the text, text beyond
// the last run is not written, and a negative length ends the import of text at that point.
// Whatever happens, the open paragraph is closed.
TEST(Type6Import, CutsTheTextWhereItsRunsEnd) {
  const struct {
    const char* what;
    std::u16string text;
    Runs paragraphs, styles;
    std::string pointText, areaText = pointText;
  } cases[] = {
      {"line break ends a style run", u"A\3B\r", {}, {{2}, {2}}, "['A']['B']", "['A'/'B']"},
      {"line break ends a paragraph run", u"A\3B\r", {{2}, {2}}, {}, "['A']['B']", "['A'/'B']"},
      {"line break inside a style run", u"A\3B\r", {}, {}, "['A']['B']", "['A'/'B']"},
      {"controls inside a run", u"A\3\t\rB\n", {}, {}, "['A']['\tB']", "['A'/'\tB']"},
      {"an empty line", u"A\3\3B\r", {{2}, {1}, {2}}, {}, "['A'][]['B']", "['A'//'B']"},
      {"small caps", u"ab\3cd\r", {{3}, {3}}, {{6, "/FontCaps 1"}}, "['AB']['CD']", "['AB'/'CD']"},
      {"only controls", u"\r\r", {}, {}, "['']"},
      {"paragraph runs without an end", u"ABC\r", {{0}, {1}, {1}, {2}}, {}, "['A''B''C']"},
      {"style runs fall short", u"A\rB\r", {{2}, {2}}, {{0}, {1}}, "['A'][]"},
      {"paragraph runs fall short", u"ABC\r", {{2}}, {}, "['AB']"},
      {"paragraph run too long", u"A\rB\r", {{2}, {1e12}, {2}}, {}, "['A']['B']"},
      {"style run too long", u"A\rB", {{2}, {1}}, {{9}, {1}}, "['A']['B']"},
      {"negative paragraph run", u"A\rB\r", {{2}, {-2}, {2}}, {}, "['A']"},
      {"negative style run", u"AB\rC\r", {{3}, {2}}, {{1}, {-1}, {4}}, "['A']"},
      {"no text", u"", {{1}}, {{1}}, ""},
  };
  for (const auto& c : cases) {
    // Left without a box first, so that the same block can be tried as point text and then as area
    // text.
    Type6Block block{.text = c.text, .paragraphs = c.paragraphs, .styles = c.styles};
    EXPECT_EQ(Outline(block), c.pointText) << c.what;
    block.box = "0 0 9 9";
    EXPECT_EQ(Outline(block), c.areaText) << c.what;
  }
}

// Each line of point text is a paragraph of its own, however the paragraph runs were cut.
TEST(Type6Import, EndsALineOfPointTextAtEachBreak) {
  const std::string centred = "/Justification 2";
  // The paragraph lengths 11, 12 and 6 each include the break and add up to 29. The underlined run
  // goes from 5 to 15, across the first break, so it has to be split into " line" and "seco".
  // Cutting the same 29 units as one run or as 11 and 18 must give an identical tree.
  Type6Block block{.text = u"First line\3second line\3third\r",
                   .paragraphs = {{11, centred}, {12, centred}, {6, centred}},
                   .styles = {{5}, {10, "/Underline true"}, {14}}};
  const std::string lines = Tree(block);
  EXPECT_EQ(Outline(block), "['First'' line']['seco''nd line']['third']");
  block.paragraphs = {{29, centred}};
  EXPECT_EQ(Tree(block), lines);
  block.paragraphs = {{11, centred}, {18, centred}};
  EXPECT_EQ(Tree(block), lines);
}

// The key counts only behind the 56 bytes of header: a block that opens with it has no engine
// data. Once the key is found, a missing length or contents that are no dictionary make the block
// NotParsable. Either way no records may be written.
TEST(Type6Import, WritesNothingWithoutReadableEngineData) {
  const Bytes header(56), key = BytesOf("EngineDatatdta");
  const struct {
    Bytes block;
    Type6ImportResult result;
  } cases[] = {
      {{}, NoEngineData},
      {key + header + BytesOf("<< >>"), NoEngineData},
      {header + key, NotParsable},
      {header + key + Hex("00000004") + BytesOf("text"), NotParsable},
  };
  for (const auto& c : cases) EXPECT_THAT(Import(c.block, c.result), ::testing::IsEmpty());
}

TEST(Type6Import, DoesNotTakeTheLengthOfEngineDataForItsStart) {
  // The length follows the 56 header bytes and the 14 of the key, in bytes 70 to 73. Its low bytes
  // are set to the characters that open a dictionary, so a search starting right after the key
  // would begin two bytes too early.
  Bytes block = Type6Block{}.Build();
  block[72] = block[73] = '<';
  EXPECT_EQ(StoryTree(Import(block)), Tree({}));
}

TEST(Type6Import, ClosesItsLevelsWhereverTheBlockEnds) {
  // Shortened byte by byte, so the data break off in every possible place, inside numbers, strings
  // and nested dictionaries alike. The outcome is all or nothing: a tree if the result is
  // Converted, and no records for any other result.
  PsdLayerRecord layer{.engineData = Type6Block{.box = "0 0 9 9"}.Build()};
  for (; !layer.engineData.empty(); layer.engineData.pop_back()) {
    Type6ImportResult result;
    const auto records =
        WrittenRecords([&](RecordWriter& writer) { result = ImportType6TextLayer(writer, layer); });
    EXPECT_EQ(StoryTree(records).empty(), result != Converted);
  }
}

TEST(Type6Import, CopesWithTenThousandParagraphs) {
  constexpr int kCount = 10'000;
  // Each run of 2 covers one letter and its paragraph end, so paragraph and style runs end
  // together throughout the 20,000 units of text.
  Type6Block block{.text = u"", .paragraphs = Runs(kCount, {2}), .styles = Runs(kCount, {2})};
  for (int i = 0; i < kCount; ++i) block.text += u"a\r";
  EXPECT_EQ(std::ranges::count(TagsOf(Import(block.Build())), TagTextString), kCount);
}

}  // namespace
}  // namespace stratify
