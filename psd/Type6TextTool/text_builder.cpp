// The builder's stories and levels. text_builder_records.cpp has what each record does.

#include "psd/Type6TextTool/text_builder.h"

#include <cmath>

#include "native/conversion_dpi.h"
#include "platform/numeric.h"

namespace stratify {
namespace {

constexpr double kDefaultFontSize = 16000;  // Millipoints.
constexpr double kEm = 1000;
constexpr double kNegligibleKern = 1e-7;

// The host's y points up from the bottom of the page, which turns the signs of b and c too.
LayerTextRecord ReadPlacement(BastionFileRecord& record, double pageBottom) {
  const bool withMatrix = record.GetTag() == TagTextStoryMatrix;
  Fixed16 a = kFixedOne, b, c, d = kFixedOne;
  if (withMatrix) {
    for (Fixed16* component : {&a, &b, &c, &d}) record.ReadFixed16(*component);
  }
  Coord anchor;
  record.ReadCoord(anchor);
  const double x = MillipointsToPixels(anchor.x);
  const double y = MillipointsToPixels(anchor.y);

  return {
      .textName = "None",
      .version = LayerTextRecord::kVersion,
      .fromExport = true,
      .enabled = true,
      .antiAlias = true,
      .layoutVersion = LayerTextRecord::kLayoutVersion,
      .typeCode = LayerTextRecord::kTypeCode,
      .placementX = TruncateSaturated<int32_t>(x + 0.5),
      .placementY = TruncateSaturated<int32_t>(pageBottom - std::trunc(y)),
      .xx = ToDouble(a),
      .xy = 0.0 - ToDouble(b),  // A plain minus would store -0.0.
      .tx = withMatrix ? x : TruncateSaturated<int32_t>(x),
      .yx = 0.0 - ToDouble(c),
      .yy = ToDouble(d),
      .ty = pageBottom - (withMatrix ? y : std::trunc(y)),
      .keepElements = true,
  };
}

}  // namespace

bool Type6TextBuilder::LoadTemplates() {
  if (!templates_) templates_ = LoadTextTemplates();
  return templates_.has_value();
}

void Type6TextBuilder::OnRecord(PsdLayerRecord& layer, BastionFileRecord& record) {
  const NativeTag tag = record.GetTag();
  // A story among the children of a record that is not read is passed over with them.
  if (story_ && PassesOver(tag)) return;
  if (tag == TagTextStory || tag == TagTextStoryMatrix) BeginStory(layer, record);
  if (!story_) return;

  if (tag == TagDown) {
    OpenLevel();
  } else if (tag == TagUp) {
    CloseLevel(layer);
  } else {
    CompletePreviousRecord();
    KeepParagraphAttributes(tag);
    OnDefinition(record);
    OnLayout(layer, record);
    OnText(record);
    OnParagraphAttribute(record);
    OnFontAttribute(record);
    OnSpacingAttribute(record);
  }
  if (story_) story_->previousTag = tag;
}

void Type6TextBuilder::Reset() {
  story_ = StoryState{};
  story_->attributes.Reset({.style = {.fontSize = MillipointsToPixels(kDefaultFontSize)}});
}

void Type6TextBuilder::BeginStory(PsdLayerRecord& layer, BastionFileRecord& record) {
  Reset();
  layer.textRecord = ReadPlacement(record, layer.layerRect.bottom);
  story_->autoKerning = FieldOr(record, &CTarnFileRecord::ReadInt32) != 0;
}

void Type6TextBuilder::FinishOpenStory(PsdLayerRecord& layer) {
  while (story_) CloseLevel(layer);
}

void Type6TextBuilder::FinishStory(PsdLayerRecord& layer) {
  // The stretch may come anywhere among the story's records, after its box and its runs too.
  if (const auto& box = story_->box) story_->content.SetBoxBounds(*box);
  story_->content.Stretch(story_->stretch);
  if (const auto& box = story_->content.Box()) {
    layer.textRecord.storyBox = {box->width, box->height};
  }
  story_->content.Finish();
  layer.engineData = MakeEngineData(story_->content, templates_.value());
  // Other readers show this, the text of the 'TySh' block, as the layer's text.
  std::u16string_view text = story_->content.Text();
  if (text.ends_with(u'\r')) text.remove_suffix(1);
  layer.textRecord.storyText = text;
  story_.reset();
}

// The children of a record that the builder does not read must not close the level around them.
bool Type6TextBuilder::PassesOver(NativeTag tag) {
  if (!story_->unreadChildren.PassesOver(tag, &Reads)) return false;
  story_->previousTag = TagUp;  // What follows them comes after a level that has closed.
  return true;
}

// A text or a kern that turns out to have no level of its own.
void Type6TextBuilder::CompletePreviousRecord() {
  const NativeTag previous = story_->previousTag;
  if (previous == TagTextString || previous == TagTextChar) CloseTextRun(/*closingLevel=*/false);
  if (previous == TagKern) AccumulateKern();
}

// Character attributes in the level of a paragraph are those of the text that follows them, also
// in a level below, or else of a break alone.
void Type6TextBuilder::KeepParagraphAttributes(NativeTag tag) {
  std::optional<BreakAttributes>& pending = story_->breakAttributes;
  if (tag == TagTextString || tag == TagTextChar || tag == TagKern) return pending.reset();
  if (CurrentLevelTag() != TagParagraph) return;
  if (!pending) pending = {.before = story_->attributes.Top(), .level = story_->levelTags.size()};
  if (const std::optional<RunField> field = RunFieldSetBy(tag)) {
    pending->own.set(static_cast<size_t>(*field));
  }
}

void Type6TextBuilder::OpenLevel() {
  story_->levelTags.push_back(story_->previousTag);
  story_->attributes.Push();
}

void Type6TextBuilder::CloseLevel(PsdLayerRecord& layer) {
  const std::optional<int32_t> tracking = CloseTextRun(/*closingLevel=*/true);
  if (story_->levelTags.size() <= 1) {
    FlushTextRun();
    return FinishStory(layer);
  }
  story_->levelTags.pop_back();
  story_->attributes.Pop();
  // The levels of the records that set a break's attributes leave them to the break.
  const std::optional<BreakAttributes>& pending = story_->breakAttributes;
  if (pending && story_->levelTags.size() < pending->level) story_->breakAttributes.reset();
  if (tracking) story_->attributes.Top().style.tracking = *tracking;
}

Type6TextBuilder::BreakAttributes* Type6TextBuilder::BreakAttributesHere() {
  std::optional<BreakAttributes>& pending = story_->breakAttributes;
  return pending && pending->level == story_->levelTags.size() ? &*pending : nullptr;
}

std::optional<NativeTag> Type6TextBuilder::CurrentLevelTag() const {
  if (story_->levelTags.empty()) return std::nullopt;
  return story_->levelTags.back();
}

// Answers the tracking of a tracking level that had to be converted.
std::optional<int32_t> Type6TextBuilder::CloseTextRun(bool closingLevel) {
  const std::optional<NativeTag> level = CurrentLevelTag();
  // These two levels may lie inside that of a text, whose other attributes are still to come.
  if (!closingLevel || (level != TagKern && level != TagTracking)) FlushTextRun();
  if (level == TagKern) AccumulateKern();

  TextAttributes& top = story_->attributes.Top();
  if (level != TagTracking || top.emUnits) return std::nullopt;
  top.style.tracking = TruncateSaturated<int32_t>(ToEmUnits(top.style.tracking));
  return top.style.tracking;
}

void Type6TextBuilder::FlushTextRun() {
  if (story_->pendingText.empty()) return;
  AddStyleRunEntry(story_->pendingText);
  story_->pendingText.clear();
}

// A break after text goes with it. One without goes with the run before it unless the records
// before it set other attributes; the kerns before it are left for the text after it.
void Type6TextBuilder::AddBreak(char16_t unit) {
  const std::u16string_view text(&unit, 1);
  const std::vector<StyleRunEntry>& runs = story_->content.Runs();
  if (!story_->pendingText.empty() || runs.empty()) {
    story_->pendingText += unit;
    return FlushTextRun();
  }
  const StyleRunEntry style = BreakStyle(runs.back());
  if (Identity(style) == Identity(runs.back())) {
    story_->content.ExtendLastRun(text);
  } else {
    story_->content.AddRun(text, style);
  }
}

// `style` with what the records before a break alone have set.
StyleRunEntry Type6TextBuilder::BreakStyle(StyleRunEntry style) {
  const BreakAttributes* pending = BreakAttributesHere();
  if (!pending) return style;
  const std::bitset<static_cast<size_t>(RunField::Count)> own = pending->own;
  const TextAttributes& top = story_->attributes.Top();
  const auto sets = [&own](RunField field) { return own.test(static_cast<size_t>(field)); };
  if (sets(RunField::Font)) {
    style.font =
        story_->content.AddFontToFontSet(FaceInForce(), top.bold, top.italic, FontType::Text);
  }
  if (sets(RunField::FontSize)) style.fontSize = top.style.fontSize;
  if (sets(RunField::Colour)) style.colour = top.style.colour;
  if (sets(RunField::Underline)) style.underline = top.style.underline;
  if (sets(RunField::Strikethrough)) style.strikethrough = top.style.strikethrough;
  if (sets(RunField::Baseline)) style.baseline = top.style.baseline;
  if (sets(RunField::BaselineShift)) style.baselineShift = top.style.baselineShift;
  if (sets(RunField::HorizontalScale)) style.horizontalScale = top.style.horizontalScale;
  if (sets(RunField::Tracking)) style.tracking = top.style.tracking;
  return style;
}

void Type6TextBuilder::AddStyleRunEntry(std::u16string_view text) {
  const TextAttributes& top = story_->attributes.Top();
  StyleRunEntry style = top.style;
  story_->faceBefore = FaceInForce();
  style.font =
      story_->content.AddFontToFontSet(story_->faceBefore, top.bold, top.italic, FontType::Text);
  if (std::abs(story_->kernTotal) > kNegligibleKern) {
    style.kerning = TruncateSaturated<int32_t>(story_->kernTotal);
    story_->kernTotal = 0.0;
  }
  style.leading = story_->leading;
  style.autoKerning = story_->autoKerning;
  story_->content.AddRun(text, style);
}

void Type6TextBuilder::AccumulateKern() {
  story_->kernTotal += ToEmUnits(story_->attributes.Top().kern);
}

double Type6TextBuilder::ToEmUnits(int32_t value) const {
  const TextAttributes& top = story_->attributes.Top();
  if (top.emUnits) return value;
  return static_cast<double>(value) * widthOfM_(FaceInForce(), top.bold, top.italic) / kEm;
}

const std::u16string& Type6TextBuilder::FaceInForce() const {
  const std::optional<int32_t>& typeface = story_->attributes.Top().typeface;
  return typeface ? fontFaces_.at(*typeface) : story_->faceBefore;
}

}  // namespace stratify
