/*
 * Feeds hand-made native records to the text builder and checks the layer fields and EngineData
 * that come out. The fixture wraps content in a story, closes it so that the builder writes
 * EngineData into the layer, then parses those bytes back into `root_`, from which the helpers
 * pick out runs, lengths, paragraphs and fonts. Definitions of fonts and colours are referred to
 * by record number, so the running count in `recordNumber_` has to agree with the numbers that a
 * test writes into its records. Expected values rest on a conversion of 96 dpi and on a stubbed
 * width of M. The last test leaves out the records and builds its EngineData straight from an
 * `ExportStory`.
 */
#include "psd/Type6TextTool/text_builder.h"

#include <gmock/gmock.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "common/byte_reader.h"
#include "common/file_memory.h"
#include "native/conversion_dpi.h"
#include "psd/Type6TextTool/story_engine_data.h"
#include "psd/text/engine_reader.h"
#include "tests/psd/Type6TextTool/feed_records.h"
#include "tests/support/native_stream.h"

namespace stratify {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// At 96 dpi a pixel is 750 native units, so this story stands at 48 and 96 pixels: 36000 / 750 and
// 72000 / 750. The third value, when it is not zero, turns automatic kerning on.
const NativeRecord kStory{TagTextStory, Le32(36000) + Le32(72000) + Le32(1)};
const NativeRecord kDown{TagDown}, kUp{TagUp}, kParagraph{TagParagraph}, kEnd{TagParagraphEnd};

// The number of the first record inside a story.
constexpr int32_t kFirst = 3;

NativeRecord Text(std::u16string_view units) { return {TagTextString, LeUnits(units)}; }
NativeRecord Value(NativeTag tag, int64_t value) { return {tag, Le32(value)}; }
// The amount is the first value; the second stays zero in all these tests.
NativeRecord Kern(int32_t value) { return {TagKern, Le32(value) + Le32(0)}; }

// A definition carries two names and the second is the face that runs are set in: `Font(u"Arial")`
// ends up as ArialMT, and "Other" does not show up in the expected font sets.
NativeRecord Font(std::u16string_view face) {
  return {TagFontDefinition, LeName(u"Other") + LeName(face) + Bytes(10)};
}

// As it is written, with one blank between words and strings as plain ASCII.
std::string Shown(const Obj& value) {
  CFileMemory file(OpenMode::Create);
  value.Write(file, 0);
  std::string shown;
  for (char c : AsText(file.Contents())) {
    if (c == '\n' || c == '\t') c = ' ';
    if (c == '\0' || c & 0x80 || (c == ' ' && (shown.empty() || shown.ends_with(' ')))) continue;
    shown += c;
  }
  if (shown.ends_with(' ')) shown.pop_back();
  return shown;
}

// As Arial measures, but with a wider bold face and a narrower italic one, so that the builder is
// seen to ask for each.
int32_t WidthOfM(std::u16string_view face, bool bold, bool italic) noexcept {
  // Gives 833 plain, 900 bold, 733 italic and 800 for both, four different numbers, so a kern
  // tells which face it was measured in. Other faces give 0, and a kern measured in one of them
  // would come out as 0.
  if (face != u"Arial") return 0;
  return (bold ? 900 : 833) - (italic ? 100 : 0);
}

class TextBuilder : public testing::Test {
 protected:
  TextBuilder() {
    // This is assigned through a reference to state outside the fixture, so it is set again for
    // each test. All expected pixel values depend on it: 12000 units become 16.0 and 37875 become
    // 50.5.
    ConversionDpi() = 96;
    // A fatal ASSERT cannot stand in a constructor, because it returns from the function.
    EXPECT_TRUE(builder_.LoadTemplates());
  }

  // Replacing the whole record also empties `engineData`, which several tests watch to learn
  // whether a story has been finished. The 500 is the height from which vertical positions are
  // measured: a story 96 pixels down the page gets 500 - 96 = 404.
  void NewLayer() { layer_ = {.layerRect = {0, 0, 600, 500}, .kind = LayerKind::Text}; }

  // The count in `recordNumber_` runs on from one call to the next, so a story can be fed in
  // pieces and its references still fit.
  void Feed(const NativeRecords& records) { FeedRecords(builder_, layer_, records, recordNumber_); }

  // Builds a new layer from a story around `content`, and reads its EngineData.
  void Build(const NativeRecords& content) {
    NewLayer();
    // Without this reset `kFirst` would name the right record only in the first story that a test
    // builds.
    recordNumber_ = 0;
    Feed({kStory, kDown});
    Feed(content);
    // This closes the level of the story, and that is the moment when the builder writes
    // EngineData. The content must therefore balance its own TagDowns and TagUps, or the story
    // would end too early or stay open.
    Feed({kUp});
    ReadEngineData();
  }

  void ReadEngineData() {
    AdobeDictProcessor reader;
    reader.SetInput(layer_.engineData);
    EXPECT_TRUE(reader.Parse());
    root_ = reader.Root();
  }

  Obj StoryText() const { return root_.Find({"EngineDict", "Editor", "Text"}); }
  Obj Runs(std::string_view kind) const { return root_.Find({"EngineDict", kind, "RunArray"}); }
  Obj Lengths(std::string_view kind) const {
    return root_.Find({"EngineDict", kind, "RunLengthArray"});
  }
  Obj Fonts() const { return root_.Find({"ResourceDict", "FontSet"}); }

  // One member of every style run, joined by commas.
  std::string Styles(std::string_view key) const {
    // There is one value for each entry of the run array, so the number of values also shows how
    // many runs there are. A member that is missing reads as "<null Obj>" and does not shorten the
    // list.
    return Column(Runs("StyleRun"), {"StyleSheet", "StyleSheetData", key});
  }

  std::string Paragraphs(std::string_view key) const {
    return Column(Runs("ParagraphRun"), {"ParagraphSheet", "Properties", key});
  }

  static std::string Column(const Obj& array, std::initializer_list<std::string_view> path) {
    std::string all;
    for (const Obj& entry : array.GetArray())
      all += (all.empty() ? "" : ", ") + Shown(entry.Find(path));
    return all;
  }

  Type6TextBuilder builder_{WidthOfM};
  PsdLayerRecord layer_;
  int32_t recordNumber_ = 0;
  Obj root_;
};

TEST_F(TextBuilder, WritesTheWholeEngineDataOfAStory) {
  // The typeface and the size stand among the children of the text and so belong to its run. 12000
  // units give the 16.0 expected below, and both run lengths are 3: A, B and the return that
  // closes the paragraph.
  Build({Font(u"Arial"), kParagraph, kDown, Text(u"AB"), kDown, Value(TagTypeface, kFirst),
         Value(TagFontSize, 12000), kUp, kEnd, kUp});

  // The pieces that occur more than once in the expected text are named here. Members are written
  // sorted by name, in ASCII order with capitals first, so a new member has to be put in its
  // sorted place.
  const std::string adjustments = "/Adjustments << /Axis [ 1.0 0.0 1.0 ] /XY [ 0.0 0.0 ] >> ";
  const std::string gridColour = "<< /Type 1 /Values [ 0.0 0.0 0.0 1.0 ] >> ";
  // The first value of a colour is its opacity, followed by red, green and blue.
  const std::string black = "<< /Type 1 /Values [ 1.0 0.0 0.0 0.0 ] >> ";
  // Shared by the sheet of the document and by the paragraph of the story. They differ in the
  // member just before it, AutoHyphenate, which is true in the sheet and false in the paragraph.
  const std::string properties =
      "/AutoLeading 1.2 /Burasagari false /ConsecutiveHyphens 8 /EndIndent 0.0 "
      "/EveryLineComposer false /FirstLineIndent 0.0 /GlyphSpacing [ 1.0 1.0 1.0 ] /Hanging false "
      "/HyphenatedWordSize 6 /Justification 0 /KinsokuOrder 0 /LeadingType 0 "
      "/LetterSpacing [ 0.0 0.0 0.0 ] /PostHyphen 2 /PreHyphen 2 /SpaceAfter 0.0 /SpaceBefore 0.0 "
      "/StartIndent 0.0 /WordSpacing [ .8 1.0 1.33 ] /Zone 36.0 >> ";
  const std::string styleEnd =
      "/Ligatures true /NoBreak false /OutlineWidth 1.0 /Strikethrough false /StrokeColor " +
      black +
      "/StrokeFlag false /StyleRunAlignment 2 /Tracking 0 /Tsume 0.0 /Underline false "
      "/VerticalScale 1.0 /YUnderline 1 >> ";
  // clang-format off
  const std::string resources =
      "<< /FontSet [ << /FontType 1 /Name (ArialMT) /Script 0 /Synthetic 0 >> "
        "<< /FontType 0 /Name (AdobeInvisFont) /Script 0 /Synthetic 0 >> ] "
      "/MojiKumiSet [ << /InternalName (Photoshop6MojiKumiSet1) >> "
        "<< /InternalName (Photoshop6MojiKumiSet2) >> << /InternalName (Photoshop6MojiKumiSet3) >> "
        "<< /InternalName (Photoshop6MojiKumiSet4) >> ] "
      "/ParagraphSheetSet [ << /DefaultStyleSheet 0 /Name (Normal RGB) "
        "/Properties << /AutoHyphenate true " + properties + ">> ] /SmallCapSize .7 "
      "/StyleSheetSet [ << /Name (Normal RGB) /StyleSheetData << /AutoKerning true "
        "/AutoLeading true /BaselineDirection 2 /BaselineShift 0.0 /CharacterDirection 0 "
        "/DLigatures false /DiacriticPos 2 /FauxBold false /FauxItalic false /FillColor " + black +
        "/FillFirst true /FillFlag true /Font 1 /FontBaseline 0 /FontCaps 0 /FontSize 12.0 "
        "/HindiNumbers false /HorizontalScale 1.0 /Kashida 1 /Kerning 0 /Language 0 "
        "/Leading 0.0 " + styleEnd + ">> ] "
      "/SubscriptPosition .333 /SubscriptSize .583 /SuperscriptPosition .333 "
      "/SuperscriptSize .583 /TheNormalParagraphSheet 0 /TheNormalStyleSheet 0 >> ";
  // The resources are expected twice, as DocumentResources at the start and as ResourceDict at the
  // end, with the same content. A run writes its automatic leading as a whole 0 while the style
  // sheet of the document has 0.0, so the two style lists cannot be folded into one.
  EXPECT_EQ(Shown(root_),
      "<< /DocumentResources " + resources +
      "/EngineDict << /AntiAlias 4 /Editor << /Text (AB\r) >> "
      "/GridInfo << /AlignLineHeightToGridFlags false /GridColor " + gridColour +
        "/GridIsOn false /GridLeading 22.0 /GridLeadingFillColor " + gridColour +
        "/GridSize 18.0 /ShowGrid false >> "
      "/ParagraphRun << /DefaultRunData << " + adjustments +
        "/ParagraphSheet << /DefaultStyleSheet 0 /Properties << >> >> >> /IsJoinable 1 "
        "/RunArray [ << " + adjustments + "/ParagraphSheet << /DefaultStyleSheet 0 "
          "/Properties << /AutoHyphenate false " + properties + ">> >> ] /RunLengthArray [ 3 ] >> "
      "/Rendered << /Shapes << /Children [ << /Cookie << /Photoshop << /Base << /ShapeType 0 "
        "/TransformPoint0 [ 1.0 0.0 ] /TransformPoint1 [ 0.0 1.0 ] /TransformPoint2 [ 0.0 0.0 ] >> "
        "/PointBase [ 0.0 0.0 ] /ShapeType 0 >> >> /Lines << /Children [ ] /WritingDirection 0 >> "
        "/Procession 0 /ShapeType 0 >> ] /WritingDirection 0 >> /Version 1 >> "
      "/StyleRun << /DefaultRunData << /StyleSheet << /StyleSheetData << >> >> >> /IsJoinable 2 "
        "/RunArray [ << /StyleSheet << /StyleSheetData << /AutoKerning true /AutoLeading true "
          "/BaselineDirection 1 /BaselineShift 0.0 /DLigatures false /FauxBold false "
          "/FauxItalic false /FillColor " + black + "/FillFirst false /FillFlag true /Font 0 "
          "/FontBaseline 0 /FontCaps 0 /FontSize 16.0 /HorizontalScale 1.0 /Kerning 0 /Language 0 "
          "/Leading 0 " + styleEnd + ">> >> ] /RunLengthArray [ 3 ] >> "
      "/UseFractionalGlyphWidths true >> "
      "/ResourceDict " + resources + ">>");
  // clang-format on
}

TEST_F(TextBuilder, PlacesTheStoryFromTheTopOfThePage) {
  const Bytes anchor = Le32(36450) + Le32(72450) + Le32(0);  // 48.6 and 96.6 pixels.
  // The reference stays good through `NewLayer`, which assigns to `layer_` in place.
  const LayerTextRecord& text = layer_.textRecord;
  NewLayer();
  Feed({{TagTextStory, anchor}});
  // Without a matrix the position is cut to whole pixels: 48.6 becomes 48, and 96.6 becomes 96,
  // which gives 500 - 96 = 404. With the matrix below the fractions are kept.
  EXPECT_THAT(text.BlockTransform(), ElementsAre(1, 0, 0, 1, 48, 404));
  // The off-diagonal values change sign on their way in, as the matrix case shows: 0x8000 is 0.5
  // and comes out as -0.5. Negating a plain zero would give -0.0, which compares equal to 0 and
  // would slip past the check above.
  EXPECT_FALSE(std::signbit(text.xy) || std::signbit(text.yx));
  EXPECT_TRUE(text.version == 1 && text.antiAlias && text.fromExport && text.keepElements);

  // The matrix is in 16.16 fixed point, so 0x20000 is 2 and 0x30000 is 3, and the anchor follows
  // its four values.
  Feed({{TagTextStoryMatrix,
         Le32(0x20000) + Le32(0x8000) + Le32(-0x4000) + Le32(0x30000) + anchor}});
  EXPECT_THAT(text.BlockTransform(), ElementsAre(2, -0.5, 0.25, 3, 48.6, 500 - 96.6));

  builder_.SetPageOffset(750);
  // The page offset is taken off both coordinates first: (1875 - 750) / 750 = 1.5 across and (8250
  // - 750) / 750 = 10 down, so 500 - 10 = 490. The four matrix values stay as they were, and the
  // placement below still belongs to the anchor and not to this origin.
  Feed({{TagTextOrigin, Le32(1875) + Le32(8250)}});
  EXPECT_THAT(text.BlockTransform(), ElementsAre(2, -0.5, 0.25, 3, 1.5, 490));
  EXPECT_EQ(text.placementX, 49);
  EXPECT_EQ(text.placementY, 404);
}

TEST_F(TextBuilder, OnlyAreaTextWithAWidthGetsABox) {
  const auto shapeOf = [&](int32_t width, uint8_t area) {
    // The byte after the width says whether this is area text. The height is given in both of the
    // cases without a box, so a height alone does not make one.
    Build({{TagTextBoxWidth, Le32(width) + Bytes{area}}, Value(TagTextBoxHeight, 37875)});
    return root_.Find({"EngineDict", "Rendered", "Shapes", "Children"}).GetElement(0);
  };
  const Obj box = shapeOf(75000, 1);
  EXPECT_EQ(Shown(box.GetMember("ShapeType")), "1");
  EXPECT_THAT(Shown(box), HasSubstr("/Base << /ShapeType 1 "));
  EXPECT_THAT(Shown(box),
              HasSubstr("/BoxBounds [ 0.0 0.0 100.0 50.5 ] /PointBase [ 0.0 0.0 ] /ShapeType 1 "));
  for (const Obj& point : {shapeOf(75000, 0), shapeOf(0, 1)}) {
    EXPECT_THAT(Shown(point),
                testing::Not(testing::AnyOf(HasSubstr("ShapeType 1"), HasSubstr("Box"))));
  }
}

// The story's own stretch, among its children, widens its box and every run however it stands
// among the paragraphs; a run's own stretch comes on top.
TEST_F(TextBuilder, AStorysStretchHoldsWhereverItStands) {
  // 0x20000 is 2.0 in 16.16, so the box of 100 pixels becomes 200 wide while its height stays
  // 50.5. In each paragraph "a" has 2.0 from the story alone, and "b" has its own 0x8000 on top:
  // 2.0 * 0.5 = 1.0.
  const NativeRecord stretch = Value(TagAspectRatio, 0x20000);
  const NativeRecords box = {{TagTextBoxWidth, Le32(75000) + Hex("01")},
                             Value(TagTextBoxHeight, 37875)};
  const NativeRecords paragraph = {
      kParagraph, kDown, Text(u"a"), kDown, kUp, Text(u"b"), kDown, Value(TagAspectRatio, 0x8000),
      kUp,        kEnd,  kUp};
  const auto join = [](std::initializer_list<NativeRecords> parts) {
    NativeRecords all;
    for (const NativeRecords& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const struct {
    const char* what;
    NativeRecords content;
    const char* scales;
  } cases[] = {
      {"before the paragraphs", join({box, {stretch}, paragraph, paragraph}), "2.0, 1.0, 2.0, 1.0"},
      {"between them", join({box, paragraph, {stretch}, paragraph}), "2.0, 1.0, 2.0, 1.0"},
      {"after them", join({box, paragraph, paragraph, {stretch}}), "2.0, 1.0, 2.0, 1.0"},
      {"before the box", join({{stretch}, box, paragraph, paragraph}), "2.0, 1.0, 2.0, 1.0"},
  };
  for (const auto& c : cases) {
    Build(c.content);
    EXPECT_EQ(Styles("HorizontalScale"), c.scales) << c.what;
    const Obj shape = root_.Find({"EngineDict", "Rendered", "Shapes", "Children"}).GetElement(0);
    EXPECT_EQ(Shown(shape.Find({"Cookie", "Photoshop", "BoxBounds"})), "[ 0.0 0.0 200.0 50.5 ]")
        << c.what;
    // The layer record keeps the stretched box as well, and it must agree with the one in
    // EngineData.
    ASSERT_TRUE(layer_.textRecord.storyBox) << c.what;
    EXPECT_EQ(layer_.textRecord.storyBox->at(0), 200.0) << c.what;
  }
}

// The story record says whether the host kerns its letters by their shapes.
TEST_F(TextBuilder, EveryRunKernsAutomaticallyAsTheStorySays) {
  const struct {
    Bytes story;
    const char* values;
  } cases[] = {
      {Le32(0) + Le32(0) + Le32(1), "true, true, true"},
      {Le32(0) + Le32(0) + Le32(0), "false, false, false"},
      {Le32(0) + Le32(0) + Le32(2), "true, true, true"},
      {Le32(0) + Le32(0), "false, false, false"},
  };
  for (const auto& c : cases) {
    NewLayer();
    // Three runs come of this: "a" with its return, the return of the empty paragraph, and "b".
    // The size of 54000 is what keeps the empty paragraph apart; without it that return would join
    // the run before it.
    Feed({{TagTextStory, c.story},
          kDown,
          kParagraph,
          kDown,
          Text(u"a"),
          kDown,
          kUp,
          kEnd,
          kUp,
          kParagraph,
          kDown,
          Value(TagFontSize, 54000),
          kEnd,
          kUp,
          kParagraph,
          kDown,
          Text(u"b"),
          kEnd,
          kUp,
          kUp});
    ReadEngineData();
    EXPECT_EQ(Styles("AutoKerning"), c.values) << Shown(Lengths("StyleRun"));
  }
}

// As though the TagUps that it lacks had come.
TEST_F(TextBuilder, AStoryLeftOpenIsFinishedWithWhatItHas) {
  const NativeRecords story = {kStory,
                               kDown,
                               Font(u"Arial"),
                               kParagraph,
                               kDown,
                               Kern(-1000),
                               Text(u"ab"),
                               kDown,
                               Value(TagTypeface, kFirst + 1),
                               Value(TagTracking, 100),
                               kDown,
                               kUp,
                               {TagUnderline},
                               kUp,
                               {TagLineBreak},
                               Text(u"c"),
                               {TagItalic},
                               kEnd,
                               kUp,
                               kParagraph,
                               kDown,
                               Text(u"d"),
                               {7777},
                               kDown,
                               kUp,
                               kUp,
                               kUp};
  // Starts at 1, because there has to be a story to finish. At 1 there is the story record alone,
  // without even its TagDown; the last cut lacks just the closing TagUp.
  for (size_t cut = 1; cut < story.size(); ++cut) {
    NativeRecords open(story.begin(), story.begin() + cut);
    NewLayer();
    recordNumber_ = 0;
    Feed(open);
    // Nothing may be written while the story is open, or the comparison below would prove nothing.
    ASSERT_TRUE(layer_.engineData.empty()) << cut;
    builder_.FinishOpenStory(layer_);
    const Bytes finished = layer_.engineData;
    EXPECT_FALSE(finished.empty()) << cut;

    builder_.FinishOpenStory(layer_);  // Nothing is open now.
    EXPECT_EQ(layer_.engineData, finished) << cut;

    // The same records go through once more, closed by TagUps this time, and the bytes must be
    // equal. The numbers start again at 0 so that the typeface reference means the same record in
    // both passes.
    NewLayer();
    recordNumber_ = 0;
    Feed(open);
    // The limit on depth ends the loop if the story never closes, so that the check after it fails
    // instead of the test hanging.
    for (int depth = 0; layer_.engineData.empty() && depth < 10; ++depth) Feed({kUp});
    EXPECT_TRUE(finished == layer_.engineData) << cut;
  }
}

TEST_F(TextBuilder, CutsTheTextIntoRunsAndParagraphs) {
  // A line break becomes the unit 3 in the text, and the end of a paragraph becomes a return. Both
  // count in the run lengths: in "line breaks" the lengths 1, 3 and 2 are the leading break, "ab"
  // with its break, and "c" with the return. A second TagParagraph without an end before it starts
  // no new paragraph there.
  const NativeRecord lineBreak{TagLineBreak};
  const struct {
    const char* what;
    NativeRecords content;
    std::u16string text;
    const char *runs, *paragraphs;
  } cases[] = {
      {"nothing", {}, u"", "[ ]", "[ ]"},
      {"empty paragraphs",
       {kParagraph, kEnd, kParagraph, Text(u""), kEnd},
       u"\r\r",
       "[ 2 ]",
       "[ 1 1 ]"},
      {"line breaks",
       {kParagraph, lineBreak, Text(u"ab"), lineBreak, kParagraph, {TagTextChar, Le16('c')}, kEnd},
       u"\3ab\3c\r",
       "[ 1 3 2 ]",
       "[ 6 ]"},
      {"an end in the level of a text",
       {kParagraph, Text(u"a"), Text(u"b"), kDown, kEnd, kUp},
       u"ab\r",
       "[ 1 2 ]",
       "[ 3 ]"},
      {"units that need escaping",
       {kParagraph, Text(u"(\\)\u0129\u5C28\U0001F600"), kEnd},
       u"(\\)\u0129\u5C28\U0001F600\r",
       "[ 8 ]",
       "[ 8 ]"},
      {"no end, and a last line feed", {kParagraph, Text(u"a\nb\n")}, u"a\nb\r", "[ 4 ]", "[ 4 ]"},
      {"no end and no text", {kParagraph, kEnd, kParagraph}, u"\r", "[ 1 ]", "[ 1 ]"},
      {"text outside paragraphs",
       {Text(u"a"), kParagraph, kEnd, Text(u"b"), kEnd},
       u"a\rb\r",
       "[ 2 2 ]",
       "[ 2 2 ]"},
  };
  for (const auto& c : cases) {
    Build(c.content);
    // In UTF-16 the low byte of U+0129 is a closing bracket, and U+5C28 is made of a backslash and
    // an opening bracket, so escaping has to work on bytes and not on units. The length of 8 is
    // three ASCII characters, these two, a surrogate pair and the return.
    EXPECT_TRUE(StoryText().GetText() == c.text) << c.what;
    // Two texts side by side keep runs of their own even where their attributes are equal, while
    // returns and breaks join the run before them unless they differ from it. That is why two
    // empty paragraphs make a single run of 2.
    EXPECT_EQ(Shown(Lengths("StyleRun")), c.runs) << c.what;
    // A paragraph that is still open at the end of the story gets its return if it has text, and a
    // last line feed is replaced by that return. An open one without text adds nothing: "no end
    // and no text" has a single return.
    EXPECT_EQ(Shown(Lengths("ParagraphRun")), c.paragraphs) << c.what;
  }
}

TEST_F(TextBuilder, GivesTheLayerItsTextWithoutTheClosingReturn) {
  const struct {
    const char* what;
    NativeRecords content;
    std::u16string text;
  } cases[] = {
      {"nothing", {}, u""},
      {"two paragraphs", {kParagraph, Text(u"ab"), kEnd, kParagraph, Text(u"c"), kEnd}, u"ab\rc"},
      {"a last line feed", {Text(u"a\n")}, u"a"},
      {"a last line break", {Text(u"a"), {TagLineBreak}}, u"a\3"},
  };
  for (const auto& c : cases) {
    Build(c.content);
    // Just the closing return goes. A last line break stays as the unit 3, and the return between
    // two paragraphs stays too.
    EXPECT_TRUE(layer_.textRecord.storyText == c.text) << c.what;
  }
}

TEST_F(TextBuilder, RunLengthsAddUpToTheTextWhateverTheRecords) {
  // Besides sound records there are some with payloads that are empty or too short, a text with a
  // zero unit inside, a story within a story, and levels that open or close at random.
  const NativeRecords choices = {kStory,
                                 kDown,
                                 kDown,
                                 kUp,
                                 kParagraph,
                                 kEnd,
                                 Text(u"a"),
                                 Text(u"b\0c"s),
                                 {TagTextChar},
                                 {TagLineBreak},
                                 Kern(0),
                                 {TagTracking, Hex("01")},
                                 {TagFontDefinition, Hex("41")},
                                 {TagTypeface},
                                 {TagTextOrigin},
                                 {TagTextStoryMatrix}};
  // With a fixed seed the generator gives the same sequence on each run, so a failure can be
  // repeated.
  std::mt19937 random(1);
  for (int story = 0; story < 300; ++story) {
    NewLayer();
    Feed({kStory});
    // A TagUp among the choices may close the story before the twenty are through; otherwise the
    // loop below feeds TagUps until it is written.
    for (int i = 0; i < 20; ++i) Feed({choices[random() % choices.size()]});
    while (layer_.engineData.empty()) Feed({kUp});
    ReadEngineData();
    for (const char* kind : {"StyleRun", "ParagraphRun"}) {
      const Obj lengths = Lengths(kind);
      double total = 0;
      for (const Obj& length : lengths.GetArray()) total += length.GetNumber();
      // The stored string has one unit more than the runs cover, the byte order mark at its front.
      ASSERT_EQ(total + 1, StoryText().StringData().size()) << kind << story;
      ASSERT_EQ(lengths.Count(), Runs(kind).Count()) << kind << story;
    }
  }
}

TEST_F(TextBuilder, AnAttributeHoldsUntilItsLevelCloses) {
  const struct {
    NativeRecords attributes;
    const char *key, *values;
  } cases[] = {
      {{Value(TagFontSize, 9375)}, "FontSize", "12.5, 21.33333"},
      {{Value(TagFontSize, 0xC0000000)}, "FontSize", "4294967.296, 21.33333"},
      {{{TagUnderline}}, "Underline", "true, false"},
      {{{TagStrikethrough}}, "Strikethrough", "true, false"},
      {{{TagSuperscript}}, "FontBaseline", "1, 0"},
      {{{TagSubscript}}, "FontBaseline", "2, 0"},
      {{Value(TagBaselineShift, -1125)}, "BaselineShift", "-1.5, 0.0"},
      {{Value(TagAspectRatio, 0x8000), Value(TagAspectRatio, 0x10000)},
       "HorizontalScale",
       ".5, 1.0"},
      {{Value(TagTracking, -7)}, "Tracking", "-7, 0"},
      {{Value(TagLineSpacing, 9000), Value(TagLineSpacingRatio, 0x20000)}, "Leading", "0, 0"},
  };
  for (const auto& c : cases) {
    NativeRecords content = {Text(u"a"), kDown, kUp, Text(u"b")};
    // The attributes go in behind the text and its TagDown, so they are children of "a", and "b"
    // shows what is left once the level has closed.
    content.insert(content.begin() + 2, c.attributes.begin(), c.attributes.end());
    Build(content);
    EXPECT_EQ(Styles(c.key), c.values);
  }

  // Behind a text in its own level an attribute does not reach back to that text, but it does hold
  // for deeper levels that follow.
  Build({Text(u"a"), {TagUnderline}, kParagraph, kDown, Text(u"b"), kDown, kUp, kUp});
  EXPECT_EQ(Styles("Underline"), "false, true");
}

// As area text comes in where a line is empty: the attributes of the break that stands alone in the
// paragraph's level, before it, with the children that they may have.
TEST_F(TextBuilder, TheAttributesOfABreakAloneHoldForItAlone) {
  const struct {
    NativeRecords attribute;
    const char *key, *values;
  } cases[] = {
      {{{TagUnderline}}, "Underline", "true, false"},
      {{{TagBold}}, "Font", "0, 1"},
      {{{TagBold}, kDown, kUp}, "Font", "0, 1"},
      {{{TagSuperscript}}, "FontBaseline", "1, 0"},
      {{Value(TagAspectRatio, 0x8000)}, "HorizontalScale", ".5, 1.0"},
      {{Value(TagTracking, 250), kDown, {TagTrackingInEmUnits}, kUp}, "Tracking", "250, 0"},
      {{Value(TagTracking, 300), kDown, kUp}, "Tracking", "249, 0"},
  };
  for (const auto& c : cases) {
    // The attribute is set twice, as a child of "A" and again just before the second break. With
    // equal attributes, "A" and both breaks make one run, and "B" with the return makes the other,
    // without the attribute.
    NativeRecords content = {
        Font(u"Arial"), Value(TagTypeface, kFirst), kParagraph, kDown, Text(u"A"), kDown};
    content.insert(content.end(), c.attribute.begin(), c.attribute.end());
    content.insert(content.end(), {kUp, {TagLineBreak}});
    content.insert(content.end(), c.attribute.begin(), c.attribute.end());
    content.insert(content.end(), {{TagLineBreak}, Text(u"B"), kDown, kUp, kEnd, kUp});
    Build(content);
    EXPECT_TRUE(StoryText().GetText() == u"A\3\3B\r");
    EXPECT_EQ(Styles(c.key), c.values) << c.key << " " << c.attribute.size();
  }

  // Text in their level has them, and they hold on as they do for text after them.
  Build({Font(u"Arial"),
         Value(TagTypeface, kFirst),
         kParagraph,
         kDown,
         {TagBold},
         kDown,
         Text(u"x"),
         kDown,
         kUp,
         kUp,
         {TagLineBreak},
         Text(u"y"),
         kEnd,
         kUp});
  // Both runs share the first font entry, so "y" is set in the same bold face as "x".
  EXPECT_EQ(Styles("Font"), "0, 0");
}

// As an empty line comes in from a text whose lines differ in size. The break takes what the
// records before it set, and the rest from the run before it.
TEST_F(TextBuilder, ABreakWhoseAttributesDifferHasARunOfItsOwn) {
  // 9000 units are 12 pixels and 54000 are 72.
  const NativeRecord arial = Value(TagTypeface, kFirst), small = Value(TagFontSize, 9000),
                     large = Value(TagFontSize, 54000);
  const NativeRecords lineOne = {
      Font(u"Arial"), kParagraph,     kDown, Text(u"Line one"), kDown, arial,
      small,          {TagUnderline}, kUp};
  const NativeRecords lineThree = {Text(u"Line three"), kDown, arial, small, kUp, kEnd, kUp};
  const auto story = [&](const NativeRecords& middle) {
    NativeRecords content = lineOne;
    content.insert(content.end(), middle.begin(), middle.end());
    content.insert(content.end(), lineThree.begin(), lineThree.end());
    return content;
  };
  const NativeRecord lineBreak{TagLineBreak};
  const struct {
    const char* what;
    NativeRecords content;
    std::u16string text;
    const char *lengths, *sizes, *underline;
  } cases[] = {
      {"an empty paragraph",
       story({kEnd, kUp, kParagraph, kDown, arial, large, kEnd, kUp, kParagraph, kDown}),
       u"Line one\r\rLine three\r", "[ 9 1 11 ]", "12.0, 72.0, 12.0", "true, true, false"},
      {"an empty line", story({lineBreak, arial, large, lineBreak}), u"Line one\3\3Line three\r",
       "[ 9 1 11 ]", "12.0, 72.0, 12.0", "true, true, false"},
      {"an empty paragraph of the same size",
       story({kEnd, kUp, kParagraph, kDown, arial, small, kEnd, kUp, kParagraph, kDown}),
       u"Line one\r\rLine three\r", "[ 10 11 ]", "12.0, 12.0", "true, false"},
      {"breaks of nothing of their own", story({lineBreak, {TagAlignRight}, lineBreak}),
       u"Line one\3\3Line three\r", "[ 10 11 ]", "12.0, 12.0", "true, false"},
  };
  for (const auto& c : cases) {
    // "Line one" and its break are 9 units, the break in the large size is 1, and "Line three"
    // with its return is 11. The middle run is underlined although nothing before its break says
    // so; it has that from the run before it. Where the size is the same, or the break has just an
    // alignment, which belongs to paragraphs, it joins the first run, which then is 10 long.
    Build(c.content);
    EXPECT_TRUE(StoryText().GetText() == c.text) << c.what;
    EXPECT_EQ(Shown(Lengths("StyleRun")), c.lengths) << c.what;
    EXPECT_EQ(Styles("FontSize"), c.sizes) << c.what;
    EXPECT_EQ(Styles("Underline"), c.underline) << c.what;
  }
}

TEST_F(TextBuilder, PassesOverTheChildrenOfARecordThatItDoesNotRead) {
  // Both an unknown tag and a known one that the builder does not read must hide their whole
  // subtree, including the levels nested in it and the story record. Losing count of those levels
  // would lose the colour and underline that follow, since both still belong to "a". The records
  // passed over are still numbered.
  for (const NativeTag tag : {NativeTag{7777}, TagObjectValue}) {
    Build({Font(u"Arial"),
           {TagRgbColour, Hex("FF 00 00")},
           kParagraph,
           kDown,
           Text(u"a"),
           kDown,
           Value(TagTypeface, kFirst),
           Value(TagFontSize, 9000),
           {tag, Le32(0)},
           kDown,
           {TagTextStory, Bytes(12)},
           kDown,
           Text(u"story"),
           kUp,
           {TagBold},
           Text(u"hidden"),
           kDown,
           {TagItalic},
           kUp,
           kUp,
           Value(TagColourRef, kFirst + 1),
           {TagUnderline},
           kUp,
           Text(u"b"),
           kDown,
           kUp,
           kEnd,
           kUp});
    EXPECT_TRUE(StoryText().GetText() == u"ab\r") << tag;
    EXPECT_EQ(Styles("Underline"), "true, false") << tag;
    EXPECT_EQ(Styles("FontSize"), "12.0, 21.33333") << tag;
    // The size of "a" was set before the hidden part and its colour after it, and it has both. "b"
    // has neither.
    EXPECT_EQ(Column(Runs("StyleRun"), {"StyleSheet", "StyleSheetData", "FillColor", "Values"}),
              "[ 1.0 1.0 0.0 0.0 ], [ 1.0 0.0 0.0 0.0 ]")
        << tag;
    EXPECT_EQ(Column(Fonts(), {"Name"}), "(ArialMT), (AdobeInvisFont)") << tag;
  }
}

TEST_F(TextBuilder, BothKindsOfColourDefinitionColourText) {
  // The extended definition has 1 as its fourth byte, the model, so its red, green and blue are
  // used: 0x66 / 255 = .4. The plain one gives 0x33 / 255 = .2.
  Build({{TagRgbColour, Hex("FF 33 00")},
         {TagExtendedColour, Hex("00 66 FF") + Bytes(28, 1)},
         Text(u"a"),
         Value(TagColourRef, kFirst),
         Text(u"b"),
         kDown,
         Value(TagColourRef, kFirst + 1),
         kUp,
         Text(u"c"),
         kDown,
         Value(TagColourRef, 0),
         kUp});
  // "a" comes before the first reference and is black. "c" refers to 0, which names no definition,
  // and so keeps the colour set in the level around it.
  EXPECT_EQ(Column(Runs("StyleRun"), {"StyleSheet", "StyleSheetData", "FillColor", "Values"}),
            "[ 1.0 0.0 0.0 0.0 ], [ 1.0 0.0 .4 1.0 ], [ 1.0 1.0 .2 0.0 ]");
}

// In the four-component model the components are the colour, whatever red, green and blue say:
// earlier imports wrote white there.
TEST_F(TextBuilder, AFourComponentColourIsTakenFromItsComponents) {
  // The payload is red, green, blue and the model, one more byte, two 32-bit values, then the four
  // components and a last 16-bit value. A component has 24 fraction bits, so 1.0 is 1 << 24.
  const auto extended = [](std::string_view rgbAndModel, std::array<double, 4> components) {
    Bytes payload = Hex(rgbAndModel) + Hex("00") + Le32(0) + Le32(0);
    for (const double component : components)
      payload = payload + Le32(static_cast<int64_t>(component * (1 << 24)));
    return NativeRecord{TagExtendedColour, payload + Le16(0)};
  };
  NativeRecords content = {extended("FF FF FF 03", {0, 1, 0, 0}),
                           extended("33 66 99 03", {1, 1, 0, 0.2}),
                           extended("00 66 FF 02", {1, 1, 1, 1}),
                           {TagExtendedColour, Hex("00 66 FF 03 00") + Le32(0)}};
  // The definitions are the first four records of the content, so their numbers are 3 to 6.
  for (int32_t colour = kFirst; colour < kFirst + 4; ++colour) {
    content.insert(content.end(), {Text(u"a"), kDown, Value(TagColourRef, colour), kUp});
  }
  Build(content);
  // The second colour shows the conversion: red and green are (1 - 1) * (1 - 0.2) = 0, and blue is
  // (1 - 0) * (1 - 0.2) = .8. The third has model 2, and the fourth says 3 but ends before its
  // components, so both fall back on red, green and blue.
  EXPECT_EQ(Column(Runs("StyleRun"), {"StyleSheet", "StyleSheetData", "FillColor", "Values"}),
            "[ 1.0 1.0 0.0 1.0 ], [ 1.0 0.0 0.0 .8 ], [ 1.0 0.0 .4 1.0 ], [ 1.0 0.0 .4 1.0 ]");
}

TEST_F(TextBuilder, EachFaceEntersTheFontSetOnceWhenItIsFirstUsed) {
  Build({Font(u"Unused"),
         Font(u"Arial"),
         {TagFontDefinitionAlt, Font(u"Arial M").payload},
         Font(std::u16string(512, 'x')),
         Value(TagTypeface, kFirst + 3),
         Text(u"a"),
         Value(TagTypeface, kFirst + 1),
         Text(u"b"),
         kDown,
         {TagBold},
         kUp,  //
         Text(u"c"),
         Value(TagTypeface, -1),
         Text(u"d"),
         kDown,
         {TagItalic},
         kUp,  //
         Text(u"e"),
         kDown,
         {TagBold},
         kUp,
         Value(TagTypeface, kFirst + 2),
         Text(u"f")});
  // The name of 512 units yields no face, so "a" is set in Arial, and "d" and "e" keep Arial after
  // the reference to -1. Bold and italic count as faces of their own, and the bold one is used
  // again by "e" instead of being entered twice.
  EXPECT_EQ(Styles("Font"), "0, 1, 0, 2, 1, 3");
  // "Unused" is defined but no run asks for it, so it is left out. The blank in "Arial M" is
  // dropped, and the invisible face comes after all the faces in use.
  EXPECT_EQ(Column(Fonts(), {"Name"}),
            "(ArialMT), (Arial-BoldMT), (Arial-ItalicMT), (ArialM), (AdobeInvisFont)");
}

// Rather than in the invisible face, or in none.
TEST_F(TextBuilder, ARunWithoutAKnownFaceIsSetInTheFaceBeforeIt) {
  const NativeRecord georgia = Font(u"Georgia");
  const struct {
    const char* what;
    NativeRecords content;
    const char *styles, *fonts;
  } cases[] = {
      {"no face at all", {Text(u"a")}, "0", "(ArialMT), (AdobeInvisFont)"},
      {"no face before the first",
       {georgia,
        Text(u"a"),
        kDown,
        {TagItalic},
        kUp,
        Text(u"b"),
        kDown,
        Value(TagTypeface, kFirst),
        kUp},
       "0, 1",
       "(Arial-ItalicMT), (Georgia), (AdobeInvisFont)"},
      {"a face that has none",
       {georgia,
        Text(u"a"),
        kDown,
        Value(TagTypeface, kFirst),
        kUp,
        Text(u"b"),
        kDown,
        Value(TagTypeface, -1),
        {TagBold},
        kUp,
        {TagLineBreak}},
       "0, 1",
       "(Georgia), (Georgia-Bold), (AdobeInvisFont)"},
  };
  for (const auto& c : cases) {
    Build(c.content);
    // The run takes over the face but not the style, which stays its own: italic Arial when
    // nothing came before, and bold Georgia after plain Georgia.
    EXPECT_EQ(Styles("Font"), c.styles) << c.what;
    EXPECT_EQ(Column(Fonts(), {"Name"}), c.fonts) << c.what;
  }
  // Its kerns are measured in that face too.
  Build({Kern(-1000), Text(u"a")});
  EXPECT_EQ(Styles("Kerning"), "-833");
}

TEST_F(TextBuilder, KernsAndTrackingInEmUnitsAreTakenAsTheyAre) {
  // The flag is a child of the kern or the tracking that it belongs to. Two kerns before the same
  // text add up, -50 + 20 = -30, and the underline after the closed level of the tracking still
  // reaches "a".
  Build({Kern(-50),
         kDown,
         {TagKernInEmUnits},
         kUp,
         Kern(20),
         kDown,
         {TagKernInEmUnits},
         kUp,
         Text(u"a"),
         kDown,
         Value(TagTracking, 100),
         kDown,
         {TagTrackingInEmUnits},
         kUp,
         {TagUnderline},
         kUp,
         Text(u"b")});
  EXPECT_EQ(Styles("Kerning"), "-30, 0");
  EXPECT_EQ(Styles("Tracking"), "100, 0");
  EXPECT_EQ(Styles("Underline"), "true, false");
}

TEST_F(TextBuilder, OtherKernsAndTrackingAreMeasuredByTheWidthOfM) {
  // The bold and italic here are children of the kerns and not of the texts, so each kern is
  // measured by the style in its own level.
  Build({Font(u"Arial"),
         Value(TagTypeface, kFirst),
         Kern(-1000),
         Text(u"a"),
         kDown,
         Value(TagTracking, 100),
         kDown,
         kUp,
         kUp,
         Kern(2000),
         kDown,
         {TagBold},
         kUp,
         Text(u"b"),
         Kern(1000),
         kDown,
         {TagItalic},
         kUp,
         Text(u"c"),
         Kern(1000),
         kDown,
         {TagBold},
         {TagItalic},
         kUp,
         Text(u"d")});
  // Values are thousandths of the width of M: -1000 * 833 / 1000 = -833, 2000 * 900 / 1000 = 1800,
  // then 733 for italic and 800 for both. The tracking of 100 gives 83.3, cut to 83.
  EXPECT_EQ(Styles("Kerning"), "-833, 1800, 733, 800");
  EXPECT_EQ(Styles("Tracking"), "83, 0, 0, 0");
}

TEST_F(TextBuilder, LineInfoSetsTheLeadingOfTheRunsAfterIt) {
  Build({{TagLineInfo, Le32(1) + Le32(2) + Le32(-15000)},
         Text(u"a"),
         {TagLineInfo, Bytes(12)},
         Text(u"b")});
  // The leading is the third value without its sign: 15000 / 750 = 20. Giving one turns automatic
  // leading off; a zero there turns it on again for the runs that follow.
  EXPECT_EQ(Styles("Leading"), "20.0, 0");
  EXPECT_EQ(Styles("AutoLeading"), "false, true");
}

TEST_F(TextBuilder, ParagraphsTakeTheirLayoutWithTheIndentsInEitherOrder) {
  const NativeRecord start = Value(TagStartIndent, 7500), first = Value(TagFirstLineIndent, 3000);
  Build({{TagAlignRight},
         start,  //
         kParagraph,
         start,
         first,
         Value(TagEndIndent, 750),
         kEnd,  //
         kParagraph,
         first,
         start,
         {TagAlignCentre},
         Value(TagSpaceBefore, 1500),
         kEnd,  //
         kParagraph,
         start,
         {TagAlignRight},
         Value(TagSpaceAfter, -375),
         kEnd,  //
         kParagraph,
         first,
         {TagAlignJustify},
         kEnd,  //
         kParagraph,
         {TagAlignRight},
         {TagAlignLeft},
         kEnd});
  // The alignment and indent set before the first paragraph do not reach it, and nothing passes
  // from one paragraph to the next, as the last one shows. Of two alignments in a paragraph the
  // later one wins.
  EXPECT_EQ(Paragraphs("Justification"), "0, 2, 1, 6, 0");
  EXPECT_EQ(Paragraphs("StartIndent"), "10.0, 10.0, 10.0, 0.0, 0.0");
  // The first line is written relative to the start indent, 4 - 10 = -6, in whichever order the
  // two arrive. With a start indent alone it is 0.0 and not -10, so the difference is taken only
  // where a first line indent was given.
  EXPECT_EQ(Paragraphs("FirstLineIndent"), "-6.0, -6.0, 0.0, 4.0, 0.0");
  EXPECT_EQ(Paragraphs("EndIndent"), "1.0, 0.0, 0.0, 0.0, 0.0");
  EXPECT_EQ(Paragraphs("SpaceBefore"), "0.0, 2.0, 0.0, 0.0, 0.0");
  EXPECT_EQ(Paragraphs("SpaceAfter"), "0.0, 0.0, -.5, 0.0, 0.0");
}

TEST_F(TextBuilder, ABrokenStoryLeavesNothingToTheNext) {
  const NativeRecords content = {kParagraph, Kern(100), Text(u"new"), kEnd};
  Build(content);
  // This copy is needed because `Build` replaces the layer.
  const Bytes clean = layer_.engineData;

  // Leaves a colour, kerns, text and two open levels behind. The reference is worked out before
  // the call, when `recordNumber_` still has the old count: the story will be one past it and the
  // colour definition two.
  Feed({kStory,
        {TagRgbColour, Hex("010203")},
        Value(TagColourRef, recordNumber_ + 2),
        {TagKernInEmUnits},
        kDown,
        kParagraph,
        Text(u"old"),
        Kern(5),
        Text(u"pending"),
        kDown});
  Build(content);
  EXPECT_EQ(AsText(layer_.engineData), AsText(clean));

  NewLayer();
  // With no story open, text and surplus TagUps write nothing.
  Feed({Text(u"outside"), kDown, kUp, kUp});
  EXPECT_TRUE(layer_.engineData.empty());
}

TEST_F(TextBuilder, CopesWithAFontForEachOfManyRuns) {
  constexpr int kRuns = 20'000;
  NewLayer();
  Feed({kStory, kDown, kParagraph});
  for (char16_t i = 0; i < kRuns; ++i) {
    // The argument is evaluated before the records are fed, so `recordNumber_ + 1` is the number
    // of the font definition in the same call. Each name differs in its last unit, which runs up
    // to 0x4F1F and so stays below the surrogates.
    Feed({Font(u"F"s + char16_t(0x100 + i)), Value(TagTypeface, recordNumber_ + 1), Text(u"a")});
  }
  Feed({kEnd, kUp});
  // The indices start at 0, so 20,000 different faces end at 19999. The line feed in the pattern
  // makes sure that the whole number is matched.
  EXPECT_NE(AsText(layer_.engineData).rfind("/Font 19999\n"), std::string_view::npos);
}

TEST(StoryEngineData, RunsThatDifferInAnythingKeepEntriesOfTheirOwn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double fontSize;
    uint32_t colour;
  } runs[] = {{nan, 0x0000FF}, {nan, 0xFF0000}, {0.0, 0}, {-0.0, 0}, {0.0, 0}};
  // Comparing sizes with == would mislead here: a NaN is not equal even to itself, and 0.0 equals
  // -0.0 although the two are written differently. The two NaN runs also differ in colour, where
  // red is the lowest byte, so 0x0000FF reads back as red.
  ExportStory story;
  story.AddParagraphEntry();
  for (const auto& run : runs) story.AddRun(u"a", {.fontSize = run.fontSize, .colour = run.colour});
  // The story has to be finished before EngineData is made from it.
  story.Finish();
  const auto templates = LoadTextTemplates();
  ASSERT_TRUE(templates);
  const std::vector<uint8_t> engineData = MakeEngineData(story, *templates);

  AdobeDictProcessor reader;
  reader.SetInput(engineData);
  ASSERT_TRUE(reader.Parse());
  const Obj entries = reader.Root().Find({"EngineDict", "StyleRun", "RunArray"});
  std::string shown;
  for (const Obj& entry : entries.GetArray()) {
    const Obj data = entry.Find({"StyleSheet", "StyleSheetData"});
    shown +=
        Shown(data.GetMember("FontSize")) + " " + Shown(data.Find({"FillColor", "Values"})) + "; ";
  }
  // A NaN is written as a word, which reads back as no size.
  EXPECT_EQ(
      shown,
      "<null Obj> [ 1.0 1.0 0.0 0.0 ]; <null Obj> [ 1.0 0.0 0.0 1.0 ]; 0.0 [ 1.0 0.0 0.0 0.0 ]; "
      "-0.0 [ 1.0 0.0 0.0 0.0 ]; 0.0 [ 1.0 0.0 0.0 0.0 ]; ");
}

}  // namespace
}  // namespace stratify
