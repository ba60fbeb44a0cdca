// A text taken into the host and handed back unchanged.

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_reader.h"
#include "common/file_memory.h"
#include "native/conversion_dpi.h"
#include "psd/Type6TextTool/text_builder.h"
#include "psd/Type6TextTool/type6_import.h"
#include "psd/text/engine_reader.h"
#include "psd/text/type_tool_block.h"
#include "tests/psd/Type6TextTool/feed_records.h"
#include "tests/support/story_tree.h"
#include "tests/support/type_tool_blocks.h"

namespace stratify {
namespace {

// Import and export get the same canvas, so that whatever is measured from its edges on the way in
// cancels out on the way back.
const Rect kCanvas = {0, 0, 800, 600};

// Takes the place of font measuring in the builder, so that the results do not depend on the fonts
// of the machine.
int32_t NoWidth(std::u16string_view, bool, bool) noexcept { return 0; }

// What the export made of a text: its record with story and transform, the parsed engine data, and
// the same data as text for the test that looks at its lines. The tests use root after the reader
// that parsed it has gone, so an Obj has to keep its data alive by itself.
struct Exported {
  LayerTextRecord text;
  Obj root;
  std::string engineData;
};

// Imports the block into native records, feeds these to a builder and parses the engine data that
// the builder leaves in the layer. A step that fails is reported as a failed expectation and does
// not stop the function, so a caller may go on with an empty result.
Exported RoundTrip(const Type6Block& block) {
  // The resolution outlives a test, and ThereAndBack changes it, so it is set anew here before
  // anything is converted.
  ConversionDpi() = kDefaultDpi;
  const PsdLayerRecord original{.layerRect = kCanvas, .engineData = block.Build()};
  const NativeRecords records = WrittenRecords([&](RecordWriter& writer) {
    EXPECT_EQ(ImportType6TextLayer(writer, original), Type6ImportResult::Converted);
  });

  Type6TextBuilder builder(NoWidth);
  EXPECT_TRUE(builder.LoadTemplates());
  PsdLayerRecord layer{.layerRect = kCanvas, .kind = LayerKind::Text};
  // FeedRecords raises the number before it uses it, so the first record is number 1.
  int32_t number = 0;
  FeedRecords(builder, layer, records, number);
  AdobeDictProcessor reader;
  EXPECT_TRUE(reader.SetInput(layer.engineData) && reader.Parse());
  return {layer.textRecord, reader.Root(), std::string(AsText(layer.engineData))};
}

// A story that the host hands over, taken to a 'TySh' block and back. `content` lies in one
// paragraph of a story that `story` opens.
NativeRecords ThereAndBack(const NativeRecord& story, const NativeRecords& content, double dpi) {
  // These two enter and leave a level. What stands between them belongs to the record before the
  // first one.
  const NativeRecord down{TagDown}, up{TagUp};
  NativeRecords records = {story, down};
  records.insert(records.end(), content.begin(), content.end());
  // The closing paragraph holds one letter, and the two records at its end leave the paragraph and
  // the story. Its own size and colour appear in the result as well, which callers have to leave
  // out.
  records.insert(records.end(),
                 {{TagParagraph}, down, {TagTextString, LeUnits(u"a")}, {TagParagraphEnd}, up, up});
  // The export reads the resolution from here, and the import below is given the same one. With
  // two different values each length would come back scaled by their ratio.
  ConversionDpi() = dpi;
  Type6TextBuilder builder(NoWidth);
  EXPECT_TRUE(builder.LoadTemplates());
  PsdLayerRecord exported{.layerRect = kCanvas, .kind = LayerKind::Text};
  int32_t number = 0;
  FeedRecords(builder, exported, records, number);

  CFileMemory file(OpenMode::Create);
  // Goes through the bytes of a whole block, so the transform is tested along with the engine
  // data.
  WriteTypeToolBlock(file, exported.textRecord, exported.engineData);
  constexpr size_t kBlockHeader = 12;  // signature, key and length
  const std::span block = file.Contents().subspan(kBlockHeader);
  // The importer expects what follows the block's header, so the bytes are handed over without it.
  const PsdLayerRecord imported{.layerRect = kCanvas, .engineData = {block.begin(), block.end()}};
  return WrittenRecords(
      [&](RecordWriter& writer) {
        EXPECT_EQ(ImportType6TextLayer(writer, imported), Type6ImportResult::Converted);
      },
      dpi);
}

// The numbers that follow each `label` in the story tree of `records`, in order.
std::vector<int64_t> Numbers(const NativeRecords& records, std::string_view label, size_t count) {
  // Searches the printed tree, so a label also matches the tail of a longer name. With "RgbColour
  // " and a count of 3, the line "RgbColour 1 2 3, ColourRef ^" adds 1, 2 and 3.
  const std::string tree = StoryTree(records);
  std::vector<int64_t> numbers;
  for (size_t at = tree.find(label); at != std::string::npos; at = tree.find(label, at + 1)) {
    std::istringstream fields(tree.substr(at + label.size()));
    // Adds a 0 and reads into it. Reading stops at a comma, and where no number follows, the 0
    // stays.
    for (size_t i = 0; i < count; ++i) fields >> numbers.emplace_back();
  }
  return numbers;
}

struct Point {
  double x, y;
};

// The corners of a box of the text's space, in the document.
std::array<Point, 4> Corners(const BlockTransform& transform, const std::array<double, 4>& box) {
  // The first two numbers say where the x axis goes, the next two the y axis, and the last two are
  // the offset: {2, 0, 0, 1, 100, 50} takes (10, 20) to (120, 70).
  const auto [xx, xy, yx, yy, tx, ty] = transform;
  const auto [left, top, right, bottom] = box;
  const auto at = [&](double x, double y) -> Point {
    return {xx * x + yx * y + tx, xy * x + yy * y + ty};
  };
  // The order follows the box, not the document, so the corners of a mirrored or turned box are
  // still compared with their own counterparts.
  return {at(left, top), at(right, top), at(left, bottom), at(right, bottom)};
}

// Readers that go line by line and strip nothing take a blank at the end of a line for part of
// the value.
TEST(Type6RoundTrip, NoLineOfTheExportedEngineDataEndsInABlank) {
  // Lengths count the returns: 3 + 6 and 4 + 5 both cover the 9 units. The second style begins
  // inside the second paragraph, so the runs of the two kinds do not coincide.
  const Type6Block block{.text = u"Hi\rthere\r",
                         .paragraphs = {{3}, {6}},
                         .styles = {{4, "/FontSize 12 /Underline true"}, {5, "/FontSize 9.5"}},
                         .box = "0 0 99 99"};
  const Exported exported = RoundTrip(block);
  // Without this, engine data that came out empty would pass, as the loop below would have no line
  // to look at.
  ASSERT_THAT(exported.engineData, ::testing::HasSubstr("/RunArray ["));
  std::string_view rest = exported.engineData;
  for (size_t line = 1; !rest.empty(); ++line) {
    const std::string_view text = rest.substr(0, rest.find('\n'));
    EXPECT_FALSE(text.ends_with(' ') || text.ends_with('\t')) << "line " << line << ": " << text;
    // The last line may lack a break, and removing more than is left would be undefined, so the
    // step is held to the rest.
    rest.remove_prefix(std::min(text.size() + 1, rest.size()));
  }
}

TEST(Type6RoundTrip, AreaTextKeepsItsBoxWhereItWas) {
  // An angle of 30 degrees, for the case that is both turned and scaled.
  const double cosine = std::cos(std::numbers::pi / 6), sine = std::sin(std::numbers::pi / 6);
  const struct {
    const char* what;
    BlockTransform transform;
  } cases[] = {
      {"moved", {1, 0, 0, 1, 100, 50}},
      {"scaled", {2, 0, 0, 2, 100, 50}},
      {"stretched", {2, 0, 0, 1, 100, 50}},
      {"stretched less than squeezed", {2.148, 0, 0, 4.126, 100, 50}},
      {"turned and scaled", {1.5 * cosine, 1.5 * sine, -1.5 * sine, 1.5 * cosine, 300, 50}},
      {"mirrored", {1, 0, 0, -1, 100, 300}},
      {"turned upside down", {-1, 0, 0, -1, 300, 300}},
  };
  const std::array<double, 4> box = {10, 20, 110, 70};
  for (const auto& c : cases) {
    const Exported exported = RoundTrip({.transform = c.transform, .box = "10 20 110 70"});
    const Obj bounds = exported.root.Find({"EngineDict", "Rendered", "Shapes", "Children"});
    const Obj exportedBox = bounds.GetElement(0).Find({"Cookie", "Photoshop", "BoxBounds"});
    // The four numbers are left, top, right and bottom, in the order that Corners takes them.
    std::array<double, 4> sides;
    for (size_t i = 0; i < sides.size(); ++i) sides[i] = exportedBox.GetElement(i).GetNumber();

    // Compares corners in the document, because the export may divide a stretch between transform
    // and box in another way: a side of 100 under a scale of 2 is the same as one of 200 under 1.
    const auto expected = Corners(c.transform, box);
    const auto actual = Corners(exported.text.BlockTransform(), sides);
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(actual[i].x, expected[i].x, 0.01) << c.what << ", corner " << i;
      EXPECT_NEAR(actual[i].y, expected[i].y, 0.01) << c.what << ", corner " << i;
    }
  }
}

// The letters of a run are as wide and as high in the document as they were, also where the run
// has a stretch of its own beside that of the story.
TEST(Type6RoundTrip, StretchedLettersKeepTheirSize) {
  const struct {
    const char* what;
    BlockTransform transform;
    std::string box;
  } cases[] = {
      {"point text", {2, 0, 0, 1, 100, 50}, ""},
      {"area text", {1.875, 0, 0, 1, 100, 50}, "0 0 200 60"},
      {"squeezed area text", {1, 0, 0, 2, 100, 50}, "0 0 200 60"},
  };
  // Width and height of the letters of each run in the document.
  const auto sizes = [](const Obj& root, const BlockTransform& transform) {
    // The length of each axis after the transform, which also holds for turned text. A mirroring
    // is lost here, as lengths have no sign.
    const double across = std::hypot(transform[0], transform[1]);
    const double down = std::hypot(transform[2], transform[3]);
    std::vector<std::pair<double, double>> sizes;
    for (const Obj& run : root.Find({"EngineDict", "StyleRun", "RunArray"}).GetArray()) {
      const Obj data = run.Find({"StyleSheet", "StyleSheetData"});
      // A run without a scale of its own counts as 1.
      const Obj scale = data.GetMember("HorizontalScale");
      const double size = data.GetMember("FontSize").GetNumber();
      sizes.emplace_back(size * (scale.IsNull() ? 1.0 : scale.GetNumber()) * across, size * down);
    }
    return sizes;
  };
  for (const auto& c : cases) {
    // The first run has a stretch of 1.5 and the second none. Under the point text's transform the
    // letters are thus 12 * 1.5 * 2 = 36 and 12 * 2 = 24 wide, and 12 high in both.
    const Type6Block block{
        .transform = c.transform,
        .styles = {{1, "/FontSize 12 /HorizontalScale 1.5"}, {2, "/FontSize 12"}},
        .box = c.box};
    const Exported exported = RoundTrip(block);
    const auto after = sizes(exported.root, exported.text.BlockTransform());
    ASSERT_EQ(after.size(), 2u) << c.what;
    const double across = std::hypot(c.transform[0], c.transform[1]);
    const double down = std::hypot(c.transform[2], c.transform[3]);
    // Each pair is the index of a run and the stretch it had in the original.
    for (const auto& [run, own] : {std::pair{0, 1.5}, std::pair{1, 1.0}}) {
      EXPECT_NEAR(after[run].first, 12 * own * across, 1e-3) << c.what << ", run " << run;
      EXPECT_NEAR(after[run].second, 12 * down, 1e-3) << c.what << ", run " << run;
    }
  }
}

TEST(Type6RoundTrip, EveryLineBreakOfAreaTextComesBack) {
  // The unit 3 breaks a line inside a paragraph, and the closing return does not come back in the
  // story text. In the first two cases a paragraph run ends right behind such a break, and in the
  // third the break is the last unit before the return; in none may it be dropped. The run with
  // FontCaps comes back in capitals.
  const struct {
    std::u16string text;
    std::vector<Type6Block::Run> paragraphs, styles;
    std::u16string exported;
  } cases[] = {
      {u"A\3\3B\r", {{2}, {1}, {2}}, {}, u"A\3\3B"},
      {u"ab\3cd\r", {{3}, {3}}, {{6, "/FontCaps 1"}}, u"AB\3CD"},
      {u"A\3B\3\r", {{5}}, {}, u"A\3B\3"},
  };
  for (const auto& c : cases) {
    const Type6Block block{
        .text = c.text, .paragraphs = c.paragraphs, .styles = c.styles, .box = "0 0 99 99"};
    EXPECT_EQ(RoundTrip(block).text.storyText, c.exported);
  }
}

// Also an empty one, which the text around it must not take over.
TEST(Type6RoundTrip, EveryLineKeepsItsOwnSize) {
  // Each length includes the break: "Line one" has 8 units and 1, the empty line only its break,
  // and "Line three" 10 and 1. The size 72 thus hangs on a single break and is lost if that joins
  // a neighbour.
  const std::vector<Type6Block::Run> sizes = {
      {9, "/Font 0 /FontSize 12"}, {1, "/Font 0 /FontSize 72"}, {11, "/Font 0 /FontSize 12"}};
  const struct {
    const char* what;
    Type6Block block;
  } cases[] = {
      {"paragraphs",
       {.text = u"Line one\r\rLine three\r", .paragraphs = {{9}, {1}, {11}}, .styles = sizes}},
      {"lines in a box",
       {.text = u"Line one\3\3Line three\r", .styles = sizes, .box = "0 0 200 200"}},
  };
  for (const auto& c : cases) {
    const Obj styleRun = RoundTrip(c.block).root.Find({"EngineDict", "StyleRun"});
    // From here on this name hides the list of runs above, which the cases have already copied.
    std::vector<double> sizes, lengths;
    for (const Obj& run : styleRun.GetMember("RunArray").GetArray()) {
      sizes.push_back(run.Find({"StyleSheet", "StyleSheetData", "FontSize"}).GetNumber());
    }
    for (const Obj& length : styleRun.GetMember("RunLengthArray").GetArray()) {
      lengths.push_back(length.GetNumber());
    }
    EXPECT_THAT(sizes, testing::ElementsAre(12, 72, 12)) << c.what;
    EXPECT_THAT(lengths, testing::ElementsAre(9, 1, 11)) << c.what;
  }
}

TEST(Type6RoundTrip, KerningComesBackAutomaticOrNotAsItWas) {
  for (const char* kerning : {"true", "false"}) {
    // The second run is given no setting here, yet both have to come back with that of the first.
    const Type6Block block{.text = u"AV\rW\r",
                           .paragraphs = {{3}, {2}},
                           .styles = {{3, std::string("/AutoKerning ") + kerning}, {2}}};
    const Obj runs = RoundTrip(block).root.Find({"EngineDict", "StyleRun", "RunArray"});
    ASSERT_EQ(runs.Count(), 2u);
    for (const Obj& run : runs.GetArray()) {
      // The string_view makes this a comparison of text; two plain pointers would be compared by
      // address.
      EXPECT_EQ(run.Find({"StyleSheet", "StyleSheetData", "AutoKerning"}).GetBool(),
                kerning == std::string_view("true"));
    }
  }
}

// Colours in other models than RGB come back as the red, green and blue that they showed.
TEST(Type6RoundTrip, AColourComesBackAsItLooks) {
  // With four components, red is 255 * (1 - .75) * (1 - .9) = 6.4, so 6, and green 255 * (1 - .68)
  // * (1 - .9) = 8.2, so 8. The grey is .2857 * 255 = 72.9, so 73 in all three.
  const struct {
    const char* what;
    const char* fill;
    std::array<double, 3> rgb;
  } cases[] = {
      {"four components", "/Type 2 /Values [ 1 .75 .68 .67 .9 ]", {6, 8, 8}},
      {"grey", "/Type 0 /Values [ 1 .2857 ]", {73, 73, 73}},
  };
  for (const auto& c : cases) {
    const std::string style = std::string("/Font 0 /FontSize 12 /FillColor << ") + c.fill + " >>";
    const Exported exported = RoundTrip({.normalStyle = style});
    const Obj values = exported.root.Find({"EngineDict", "StyleRun", "RunArray"})
                           .GetElement(0)
                           .Find({"StyleSheet", "StyleSheetData", "FillColor", "Values"});
    std::array<double, 3> rgb;
    // The first entry is not one of the three colour values, so reading starts at 1. Rounding to
    // whole levels lets the arrays be compared exactly.
    for (size_t i = 0; i < rgb.size(); ++i)
      rgb[i] = std::round(values.GetElement(i + 1).GetNumber() * 255);
    EXPECT_EQ(rgb, c.rgb) << c.what;
  }
}

// Sizes are whole millipoints in the host and rarely whole pixels in the file; colours are levels
// in the host and fractions in the file.
TEST(Type6RoundTrip, SizesAndColoursComeBackExactly) {
  // Builds a story with a rotation matrix in 16.16. For 10 degrees the cosine 0.9848 becomes
  // 64540, so the stored axes are only nearly of length 1.
  const auto turned = [](double degrees) {
    const double angle = degrees * std::numbers::pi / 180;
    const auto fixed = [](double value) { return Le32(ToFixed16(value).raw); };
    return NativeRecord{TagTextStoryMatrix, fixed(std::cos(angle)) + fixed(std::sin(angle)) +
                                                fixed(-std::sin(angle)) + fixed(std::cos(angle)) +
                                                Le32(36000) + Le32(72000) + Le32(1)};
  };
  const NativeRecord plain{TagTextStory, Le32(36000) + Le32(72000) + Le32(1)};
  // At 96 dpi a pixel is 750 millipoints, so 10000 is 13.33 pixels and survives only if the file
  // keeps enough of the fraction.
  const std::vector<int64_t> points = {10000, 13000, 16000, 19000, 22000, 40000};
  // At 12 dpi a pixel is 6000 millipoints, so the size 1 is a tiny fraction of it; at 8192 dpi a
  // pixel is under 9, so the largest size is more than 147'000 pixels.
  const std::vector<int64_t> odd = {1, 999, 10001, 12345, 1295999};
  const struct {
    const char* what;
    NativeRecord story;
    double dpi;
    std::vector<int64_t> sizes;
  } cases[] = {
      {"96 dpi", plain, 96, points},
      {"turned", turned(10), 96, {18000}},
      {"turned the other way", turned(-70), 96, {18000, 10000}},
      {"12 dpi", plain, 12, odd},
      {"8192 dpi", plain, 8192, odd},
      // A turn in 16.16 is not quite of length 1, which must not scale the letters, large or small.
      {"turned at 300 dpi", turned(25), 300, {1, 999, 10001, 12345, 36000, 1296000}},
      {"large and turned a little", turned(7), 96, {72000, 144000, 200000}},
  };
  for (const auto& c : cases) {
    NativeRecords content;
    for (const int64_t size : c.sizes) {
      // Gives each size a paragraph with one letter. The size lies a level below the text that it
      // applies to.
      content.insert(content.end(), {{TagParagraph},
                                     {TagDown},
                                     {TagTextString, LeUnits(u"a")},
                                     {TagDown},
                                     {TagFontSize, Le32(size)},
                                     {TagUp},
                                     {TagParagraphEnd},
                                     {TagUp}});
    }
    std::vector<int64_t> sizes = Numbers(ThereAndBack(c.story, content, c.dpi), "FontSize ", 1);
    sizes.pop_back();  // The closing paragraph's.
    EXPECT_EQ(sizes, c.sizes) << c.what;
  }

  // The second half puts 256 colours into one story: first the definitions, then one letter for
  // each that refers to its colour by record number.
  NativeRecords definitions, runs = {{TagParagraph}, {TagDown}};
  std::vector<int64_t> levels;
  // ThereAndBack sends the story as record 1 and the step down as record 2, so the definition for
  // level n is record 3 + n. A record put before them would shift every reference.
  constexpr int32_t kFirstDefinition = 3;  // After the story and its level.
  for (int32_t level = 0; level < 256; ++level) {
    // Level 3 gives 3, 252 and 35, as 3 * 97 = 291 loses 256 in a byte. Since 97 is odd, the third
    // channel also takes each of the 256 values once.
    const std::array<uint8_t, 3> rgb = {static_cast<uint8_t>(level),
                                        static_cast<uint8_t>(255 - level),
                                        static_cast<uint8_t>(level * 97)};
    definitions.push_back({TagRgbColour, Bytes(rgb.begin(), rgb.end())});
    levels.insert(levels.end(), rgb.begin(), rgb.end());
    runs.insert(runs.end(), {{TagTextString, LeUnits(u"a")},
                             {TagDown},
                             {TagColourRef, Le32(kFirstDefinition + level)},
                             {TagUp}});
  }
  runs.insert(runs.end(), {{TagParagraphEnd}, {TagUp}});
  // The definitions have to come before the runs, both for the numbers counted above and so that a
  // reference points back to a record already seen.
  definitions.insert(definitions.end(), runs.begin(), runs.end());
  std::vector<int64_t> colours = Numbers(
      ThereAndBack(NativeRecord{TagTextStory, Le32(0) + Le32(72000) + Le32(1)}, definitions, 96),
      "RgbColour ", 3);
  // If too few came back, this would fill up with zeros, and the comparison would still fail, as
  // the last level, 255 * 97 cut to a byte, is 159.
  colours.resize(levels.size());  // Without the closing paragraph's.
  EXPECT_EQ(colours, levels);
}

// Lengths are whole millipoints in the host too.
TEST(Type6RoundTrip, LengthsComeBackExactly) {
  const NativeRecord plain{TagTextStory, Le32(36000) + Le32(72000) + Le32(1)};
  // A pixel is 6000, 750, 240 and about 8.8 millipoints at these resolutions, so most of the
  // lengths fall between pixels, and an early rounding would show.
  for (const double dpi : {12.0, 96.0, 300.0, 8192.0}) {
    for (const int64_t length : {1, 999, 1000, 7777, 13000}) {
      // The negative third number of the line info is expected back as a positive LineSpacing. The
      // first line's indent is twice the others, so a mix-up of the two would be noticed.
      const NativeRecords content = {{TagLineInfo, Le32(0) + Le32(0) + Le32(-length)},
                                     {TagParagraph},
                                     {TagDown},
                                     {TagStartIndent, Le32(length)},
                                     {TagFirstLineIndent, Le32(2 * length)},
                                     {TagEndIndent, Le32(length)},
                                     {TagSpaceBefore, Le32(length)},
                                     {TagSpaceAfter, Le32(length)},
                                     {TagTextString, LeUnits(u"a")},
                                     {TagDown},
                                     {TagBaselineShift, Le32(-length)},
                                     {TagUp},
                                     {TagParagraphEnd},
                                     {TagUp}};
      const NativeRecords records = ThereAndBack(plain, content, dpi);
      const std::pair<const char*, int64_t> expected[] = {
          {"FirstLineIndent ", 2 * length}, {"StartIndent ", length}, {"EndIndent ", length},
          {"SpaceBefore ", length},         {"SpaceAfter ", length},  {"LineSpacing ", length},
          {"BaselineShift ", -length}};
      for (const auto& [label, value] : expected) {
        // Looks for the value among all that follow the label, since the closing paragraph may add
        // entries of its own.
        EXPECT_THAT(Numbers(records, label, 1), ::testing::Contains(value))
            << label << length << " at " << static_cast<int>(dpi) << " dpi";
      }
    }
  }
}

}  // namespace
}  // namespace stratify
