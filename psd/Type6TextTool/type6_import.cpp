/*
 * Converts a Photoshop type block into the host's story records. Type6Story finds and parses the
 * EngineData when it is constructed, and its Write does nothing unless that succeeded. StoryWriter
 * then splits the block's transform, writes the story record and its box, and defines the fonts
 * ahead of the paragraphs whose runs use them. Paragraph runs decide where paragraphs end, and
 * style runs cut their text into pieces. The scale taken out of the transform goes into the box,
 * the leading and the context of the runs.
 */
#include "psd/Type6TextTool/type6_import.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "common/byte_reader.h"
#include "native/story_records.h"
#include "platform/numeric.h"
#include "psd/Type6TextTool/run_layout.h"
#include "psd/Type6TextTool/story_transform.h"
#include "psd/Type6TextTool/type6_runs.h"
#include "psd/text/engine_reader.h"
#include "psd/text/font_mapper.h"

namespace stratify {
namespace {

// The search for the key starts here, behind the version and the six doubles of the transform,
// which take 50 bytes. In a shorter block nothing is found.
constexpr size_t kBlockHeaderSize = 56;
constexpr std::string_view kEngineDataKey = "EngineDatatdta";

// A decomposed transform seldom gives exactly 1, so an aspect within a millionth of it counts as
// plain and gets no record.
constexpr double kLeastPlainAspect = 0.999999;
constexpr double kGreatestPlainAspect = 1.000001;
constexpr double kLeastIndent = 1e-8;

// By "Justification". Left is what the host assumes, and is not written.
constexpr NativeTag kAlignments[] = {TagAlignLeft,    TagAlignRight,   TagAlignCentre,
                                     TagAlignJustify, TagAlignJustify, TagAlignJustify,
                                     TagAlignJustify};

constexpr std::pair<std::string_view, NativeTag> kParagraphLengths[] = {
    {"StartIndent", TagStartIndent},
    {"EndIndent", TagEndIndent},
    {"SpaceBefore", TagSpaceBefore},
    {"SpaceAfter", TagSpaceAfter},
};

// In pixels, y pointing down.
struct BlockTransform {
  // A point (x, y) goes to (xx * x + yx * y + tx, xy * x + yy * y + ty).
  double xx, xy, yx, yy, tx, ty;
};

struct TextBox {
  double left = 0, top = 0, right = 0, bottom = 0;
};

BlockTransform ReadTransform(ByteReader block) {
  block.Skip(2);  // version
  return {block.Double(), block.Double(), block.Double(),
          block.Double(), block.Double(), block.Double()};
}

// From the EngineData to the end of the block.
std::optional<std::span<const uint8_t>> FindEngineData(std::span<const uint8_t> block) {
  const size_t key = AsText(block).find(kEngineDataKey, kBlockHeaderSize);
  if (key == std::string_view::npos) return std::nullopt;
  // The length is passed over, because its bytes could spell "<<".
  return block.subspan(std::min(key + kEngineDataKey.size() + sizeof(uint32_t), block.size()));
}

// Nothing for point text.
std::optional<TextBox> ReadTextBoxBounds(const Obj& engineDict) {
  const Obj shape = engineDict.Find({"Rendered", "Shapes", "Children"}).GetElement(0);
  const Obj bounds = shape.Find({"Cookie", "Photoshop", "BoxBounds"});
  if (bounds.Type() != ObjType::Array) return std::nullopt;
  const auto side = [&bounds](size_t i) { return bounds.GetElement(i).GetNumber(); };
  return TextBox{side(0), side(1), side(2), side(3)};
}

Obj FindNormalStyle(const Obj& resources) {
  const auto index =
      TruncateChecked<uint32_t>(resources.GetMember("TheNormalStyleSheet").GetNumber());
  // A number that does not fit, such as -1, gives an empty object instead of a wrong element.
  if (!index) return {};
  return resources.GetMember("StyleSheetSet").GetElement(*index).GetMember("StyleSheetData");
}

std::vector<StoryFontEntry> WriteStoryFontTable(RecordWriter& writer, const Obj& fontSet) {
  const CFontMapper& mapper = SharedFontMapper(FontMapMode::ByPostScript);
  std::vector<StoryFontEntry> fonts;
  for (const Obj& font : fontSet.GetArray()) {
    const FontFace face = mapper.PostScriptToFamily(font.GetMember("Name").GetText());
    // The entry is added before the name is known to have a family, so that each font keeps its
    // index in FontSet, by which styles name it. If font 1 has none, font 2 still stands at 2.
    StoryFontEntry& entry = fonts.emplace_back();
    if (face.family.empty()) continue;
    entry = {WriteFontDefinition(writer, face.family, Panose{}), face.bold, face.italic};
  }
  return fonts;
}

void WriteParagraphAttributes(RecordWriter& writer, const Obj& properties) {
  const auto number = [&properties](std::string_view key) {
    return properties.GetMember(key).GetNumber();
  };
  const auto counts = [](double pixels) { return std::abs(pixels) > kLeastIndent; };

  const int32_t justification = TruncateSaturated<int32_t>(number("Justification"));
  // 0 is left and needs no record, 2 is centre, 3 to 6 are all justified. Numbers outside the
  // table are passed over.
  if (justification > 0 && justification < std::ssize(kAlignments)) {
    writer.Write(kAlignments[justification]);
  }
  // The host measures the first line from the edge, not from the start indent.
  const double start = number("StartIndent"), firstLine = number("FirstLineIndent");
  // Written if either counts, since a start indent alone must also move the first line: 36 and 0
  // give 36, 36 and -18 give 18.
  if (counts(start) || counts(firstLine)) {
    writer.Write(TagFirstLineIndent, NearestStoryLength(start + firstLine));
  }
  for (const auto& [key, tag] : kParagraphLengths) {
    if (counts(number(key))) writer.Write(tag, NearestStoryLength(number(key)));
  }
}

class StoryWriter {
 public:
  StoryWriter(RecordWriter& writer, const PsdLayerRecord& layer, const Obj& root)
      : writer_(writer),
        layer_(layer),
        engineDict_(root.GetMember("EngineDict")),
        resources_(root.GetMember("ResourceDict")),
        text_(engineDict_.Find({"Editor", "Text"}).GetText()),
        box_(ReadTextBoxBounds(engineDict_)) {}

  void Write(const BlockTransform& block) {
    const StoryTransform transform = DecomposeTextTransform(block.xx, block.xy, block.yx, block.yy);
    // The story record has one flag for this, so the first style run decides.
    const bool autoKern =
        Lengths("ParagraphRun").Count() > 0 && Style(0).GetMember("AutoKerning").GetBool();
    WriteStoryRecord(writer_, transform.matrix, Anchor(block, transform), autoKern);
    writer_.Down();
    writer_.Write(TagStoryPreamble);
    WriteBox(transform.scale);
    if (transform.aspect < kLeastPlainAspect || transform.aspect > kGreatestPlainAspect) {
      writer_.Write(TagAspectRatio, ToFixed16(transform.aspect));
    }
    writer_.Write(TagObjectValue, uint32_t{0});
    writer_.Write(TagAttributesEnd);
    // The font table is written while the argument is built, which puts the definitions before the
    // first paragraph.
    WriteParagraphs({.fonts = WriteStoryFontTable(writer_, resources_.GetMember("FontSet")),
                     .normalStyle = FindNormalStyle(resources_),
                     .scale = transform.scale,
                     .areaText = box_.has_value()});
    writer_.Up();
  }

 private:
  Obj Lengths(std::string_view runs) const { return engineDict_.Find({runs, "RunLengthArray"}); }

  Obj Style(size_t run) const {
    const Obj entry = engineDict_.Find({"StyleRun", "RunArray"}).GetElement(run);
    return entry.Find({"StyleSheet", "StyleSheetData"});
  }

  // The corner of the box, or the origin of point text, in the document.
  Coord Anchor(const BlockTransform& block, const StoryTransform& transform) const {
    const double height = layer_.layerRect.bottom;
    if (!transform.matrix) {
      const TextBox box = box_.value_or(TextBox{});
      const double origin = StoryLength(block.tx);
      return {TruncateSaturated<int32_t>(origin + StoryLength(box.left)),
              StoryLength(height - block.ty - box.top)};
    }
    if (!box_) return {StoryLength(block.tx), StoryLength(height - block.ty)};
    // The box lies in the text's own space, which the whole transform carries into the document.
    const double x = block.xx * box_->left + block.yx * box_->top;
    const double y = block.xy * box_->left + block.yy * box_->top;
    // With xx 0, xy 1, yx -1 and yy 0, a box at left 10, top 5 is moved by x -5, y 10. The y is
    // subtracted because the host's points up.
    return {StoryLength(block.tx + x), StoryLength(height - block.ty - y)};
  }

  void WriteBox(double scale) {
    if (!box_) {
      writer_.Write(TagTextBoxWidth, StorySize(layer_.placement.Width()), kPointText);
      return;
    }
    // Each side is cut to whole millipoints before the distance is taken.
    const auto distance = [scale](double from, double to) -> uint32_t {
      const double millipoints = static_cast<double>(StoryLength(to)) - StoryLength(from);
      // Clamped before it becomes unsigned, as a box with swapped sides would otherwise get a huge
      // size: -5 gives 0.
      return std::max(TruncateSaturated<int32_t>(millipoints * scale), 0);
    };
    const double height = layer_.layerRect.bottom;
    writer_.Write(TagTextBoxWidth, distance(box_->left, box_->right), kAreaText);
    // Measured from the page's bottom, the box's bottom is the smaller number: at a height of 500,
    // top 20 and bottom 120 become 480 and 380.
    writer_.Write(TagTextBoxHeight, distance(height - box_->bottom, height - box_->top));
  }

  void WriteParagraphs(const Type6RunContext& story) {
    const RunLayout layout(text_, Lengths("ParagraphRun"), Lengths("StyleRun"));
    const Obj runs = engineDict_.Find({"ParagraphRun", "RunArray"});
    // Stops at the end of the runs or where the layout says the text is cut off; start and run
    // move on together from what FindParagraphEnd answers.
    for (size_t run = 0, start = 0; run < runs.Count() && !layout.IsCutOffAt(start);) {
      const RunLayout::ParagraphEnd end = layout.FindParagraphEnd(start, run, story.areaText);
      writer_.Write(TagParagraph);
      writer_.Down();
      WriteParagraphAttributes(writer_,
                               runs.GetElement(run).Find({"ParagraphSheet", "Properties"}));
      WriteParagraphText(layout, start, end.position, story);
      writer_.Write(TagParagraphEnd);
      writer_.Up();
      start = end.position;
      run = end.nextRun;
    }
  }

  void WriteParagraphText(const RunLayout& layout, size_t position, size_t end,
                          const Type6RunContext& story) {
    auto piece = layout.FindStyleRunAt(position);
    // Leading is written once per paragraph, ahead of its text, from the style run at its start.
    // Where none covers that position, run 0 stands in.
    WriteLeading(Style(piece ? piece->styleRun : 0), story.scale);
    for (; piece && position < end; piece = layout.FindStyleRunAt(position)) {
      // A style run may reach past the paragraph: with 10 units left in it and 7 to the end, 7 are
      // written and the next paragraph takes up the other 3.
      const size_t length = std::min(piece->length, end - position);
      WriteType6Run(writer_, std::u16string_view(text_).substr(position, length),
                    Style(piece->styleRun), story);
      position += length;
    }
  }

  void WriteLeading(const Obj& style, double scale) {
    const Obj automatic = style.GetMember("AutoLeading");
    // A missing AutoLeading counts as automatic; the Leading number matters just when it is
    // explicitly off.
    if (automatic.IsNull() || automatic.GetBool()) return;
    writer_.Write(TagLineSpacing,
                  NearestStoryLength(style.GetMember("Leading").GetNumber() * scale));
  }

  RecordWriter& writer_;
  const PsdLayerRecord& layer_;
  // Members are initialised in the order of declaration, so this must stay ahead of text_ and
  // box_, which are read from it.
  const Obj engineDict_;
  const Obj resources_;
  const std::u16string text_;
  const std::optional<TextBox> box_;
};

}  // namespace

Type6Story::Type6Story(const PsdLayerRecord& layer) : layer_(layer) {
  const auto engineData = FindEngineData(layer.engineData);
  if (!engineData) return;
  AdobeDictProcessor reader;
  if (!reader.SetInput(*engineData) || !reader.Parse()) {
    result_ = Type6ImportResult::NotParsable;
    return;
  }
  result_ = Type6ImportResult::Converted;
  root_ = reader.Root();
}

void Type6Story::Write(RecordWriter& writer) const {
  // The writer stays untouched unless the parse succeeded, which ImportType6TextLayer reports
  // through Result.
  if (result_ != Type6ImportResult::Converted) return;
  StoryWriter(writer, layer_, root_).Write(ReadTransform(ByteReader(layer_.engineData)));
}

Type6ImportResult ImportType6TextLayer(RecordWriter& writer, const PsdLayerRecord& layer) {
  const Type6Story story(layer);
  story.Write(writer);
  return story.Result();
}

}  // namespace stratify
