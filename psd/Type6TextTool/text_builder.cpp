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
}

void Type6TextBuilder::FinishStory(PsdLayerRecord& layer) {
  // The stretch, which the story may give after its box, widens the box as it does the letters.
  if (const auto& box = story_->box) {
    const BoxBounds stretched{box->width * story_->stretch, box->height};
    story_->content.SetBoxBounds(stretched);
    layer.textRecord.storyBox = {stretched.width, stretched.height};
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

// Character attributes in the level of a paragraph are those of the run that follows, or else of
// a break alone.
void Type6TextBuilder::KeepParagraphAttributes(NativeTag tag) {
  if (CurrentLevelTag() != TagParagraph) return;
  if (tag == TagTextString || tag == TagTextChar || tag == TagKern) {
    story_->beforeBreak.reset();
  } else if (!story_->beforeBreak) {
    story_->beforeBreak = story_->attributes.Top();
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
  story_->beforeBreak.reset();
  if (tracking) story_->attributes.Top().style.tracking = *tracking;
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

// A break needs no style of its own, so it goes with the text before it.
void Type6TextBuilder::AddBreak(char16_t unit) {
  if (story_->pendingText.empty() && story_->content.ExtendLastRun({&unit, 1})) return;
  story_->pendingText += unit;
  FlushTextRun();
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
