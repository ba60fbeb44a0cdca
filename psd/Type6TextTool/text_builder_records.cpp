// What each record inside a story does to the builder.

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "native/conversion_dpi.h"
#include "psd/Type6TextTool/extended_colour.h"
#include "psd/Type6TextTool/text_builder.h"

namespace stratify {
namespace {

constexpr size_t kFontNameCapacity = 512;

// These readers take the next field of the record and move past it, so the order of the calls
// below is the order of the fields.
int32_t NextInt32(BastionFileRecord& record) {
  return FieldOr(record, &CTarnFileRecord::ReadInt32);
}

uint8_t NextByte(BastionFileRecord& record) { return FieldOr(record, &CTarnFileRecord::ReadByte); }

double NextPixels(BastionFileRecord& record) { return MillipointsToPixels(NextInt32(record)); }

double NextUnsignedPixels(BastionFileRecord& record) {
  return MillipointsToPixels(FieldOr(record, &CTarnFileRecord::ReadUInt32));
}

// Red goes into the lowest byte: 0x12, 0x34, 0x56 becomes 0x563412.
uint32_t ColourOf(const std::array<uint8_t, 3>& rgb) { return rgb[0] | rgb[1] << 8 | rgb[2] << 16; }

uint32_t NextColour(BastionFileRecord& record) {
  // A braced list is evaluated from left to right, which keeps red, green and blue in the order of
  // the record. As plain function arguments the three reads could run in any order.
  return ColourOf({NextByte(record), NextByte(record), NextByte(record)});
}

// Its components when they are the colour and the record holds them all, else its red, green and
// blue.
uint32_t NextExtendedColour(BastionFileRecord& record) {
  const uint32_t rgb = NextColour(record);
  if (NextByte(record) != kFourComponentModel) return rgb;
  std::array<uint8_t, 9> unused;  // A byte and two numbers, all 0.
  bool whole = record.ReadBuffer(unused);
  std::array<uint32_t, 4> components{};
  for (uint32_t& component : components) whole = whole && record.ReadUInt32(component);
  return whole ? ColourOf(RgbOfComponents(components)) : rgb;
}

// The second of a font definition's two names; nothing when either is too long or has no end.
std::optional<std::u16string> ReadFaceName(BastionFileRecord& record) {
  std::array<char16_t, kFontNameCapacity> name;
  if (!ReadRecordUtf16String(record, name)) return std::nullopt;
  if (!ReadRecordUtf16String(record, name)) return std::nullopt;
  return name.data();
}

std::u16string ReadUnits(BastionFileRecord& record, size_t count) {
  std::u16string units(count, u'\0');
  ReadRecordUtf16String(record, units);
  return units;
}

// Those that the handlers below read, those that begin a story, and the two that mark levels.
// clang-format off
constexpr NativeTag kReadTags[] = {
    TagUp, TagDown, TagTextStory, TagTextStoryMatrix,
    TagRgbColour, TagExtendedColour, TagFontDefinition, TagFontDefinitionAlt,
    TagTextBoxWidth, TagTextBoxHeight, TagTextOrigin, TagLineInfo,
    TagParagraph, TagTextString, TagTextChar, TagLineBreak, TagParagraphEnd,
    TagAlignLeft, TagAlignCentre, TagAlignRight, TagAlignJustify,
    TagStartIndent, TagFirstLineIndent, TagEndIndent, TagSpaceBefore, TagSpaceAfter,
    TagTypeface, TagFontSize, TagBold, TagItalic, TagUnderline, TagStrikethrough, TagColourRef,
    TagSuperscript, TagSubscript, TagBaselineShift, TagAspectRatio,
    TagKern, TagTracking, TagKernInEmUnits, TagTrackingInEmUnits,
};
// clang-format on

}  // namespace

// A tag that gains a handler below must join kReadTags as well. PassesOver decides by this answer
// whether the level under a record is read, and attributes such as TagKernInEmUnits come in such
// levels.
bool Type6TextBuilder::Reads(NativeTag tag) {
  return std::ranges::find(kReadTags, tag) != std::end(kReadTags);
}

// Typeface, bold and italic share one field because a run's font is a single entry made from all
// three. TagKern is absent: KeepParagraphAttributes drops the pending break attributes at a kern
// before it asks this.
std::optional<Type6TextBuilder::RunField> Type6TextBuilder::RunFieldSetBy(NativeTag tag) {
  static constexpr std::pair<NativeTag, RunField> kFields[] = {
      {TagTypeface, RunField::Font},
      {TagBold, RunField::Font},
      {TagItalic, RunField::Font},
      {TagFontSize, RunField::FontSize},
      {TagColourRef, RunField::Colour},
      {TagUnderline, RunField::Underline},
      {TagStrikethrough, RunField::Strikethrough},
      {TagSuperscript, RunField::Baseline},
      {TagSubscript, RunField::Baseline},
      {TagBaselineShift, RunField::BaselineShift},
      {TagAspectRatio, RunField::HorizontalScale},
      {TagTracking, RunField::Tracking},
  };
  const auto found = std::ranges::find(kFields, tag, &std::pair<NativeTag, RunField>::first);
  if (found == std::end(kFields)) return std::nullopt;
  return found->second;
}

void Type6TextBuilder::OnDefinition(BastionFileRecord& record) {
  switch (record.GetTag()) {
    case TagRgbColour:
      colours_[record.GetRecordNumber()] = NextColour(record);
      break;
    case TagExtendedColour:
      colours_[record.GetRecordNumber()] = NextExtendedColour(record);
      break;
    case TagFontDefinition:
    case TagFontDefinitionAlt:
      // An unreadable name leaves the map as it was, and a typeface record that names an unknown
      // number changes nothing later.
      if (const auto face = ReadFaceName(record)) fontFaces_[record.GetRecordNumber()] = *face;
      break;
    default:
      break;
  }
}

void Type6TextBuilder::OnLayout(PsdLayerRecord& layer, BastionFileRecord& record) {
  // Subtracts as a double, so that a coordinate near the limit of int32_t cannot overflow. With an
  // offset of 28000, a stored 100000 becomes 72000 millipoints before the conversion to pixels.
  const auto nextOnPage = [&] {
    return MillipointsToPixels(static_cast<double>(NextInt32(record)) - pageOffset_);
  };
  switch (record.GetTag()) {
    case TagTextBoxWidth:
      story_->boxWidth = NextUnsignedPixels(record);
      story_->areaText = NextByte(record) != 0;
      break;
    case TagTextBoxHeight:
      // Point text has no box, nor has a height that comes before its width record, since areaText
      // starts out false.
      if (!story_->areaText || story_->boxWidth == 0) break;
      story_->box = {story_->boxWidth, NextUnsignedPixels(record)};
      break;
    case TagTextOrigin:
      // Replaces the position that ReadPlacement took from the story record. The x is read first,
      // then the y, which is turned to point down.
      layer.textRecord.tx = nextOnPage();
      layer.textRecord.ty = layer.layerRect.bottom - nextOnPage();
      break;
    case TagLineInfo: {
      NextInt32(record);
      NextInt32(record);
      // The record holds the spacing negated: -14000 millipoints means a leading of 14 points.
      // Zero leaves the leading unset, and a negated zero still compares equal to 0.
      const double spacing = -NextPixels(record);
      story_->leading = spacing != 0 ? std::optional(spacing) : std::nullopt;
      break;
    }
    default:
      break;
  }
}

void Type6TextBuilder::OnText(BastionFileRecord& record) {
  switch (record.GetTag()) {
    case TagParagraph:
      story_->content.AddParagraphEntry();
      break;
    case TagTextString:
      // The size is in bytes, so 10 bytes give 5 units. The text is not yet a run, because its
      // attributes may follow in the level below.
      story_->pendingText += ReadUnits(record, record.GetSize() / sizeof(char16_t));
      break;
    case TagTextChar:
      story_->pendingText += ReadUnits(record, 1);
      break;
    case TagLineBreak:
      // The break has to be added first, while the top still holds the attributes set for it; then
      // the level gets back what it held before them.
      AddBreak(kLineBreak);
      if (const BreakAttributes* pending = BreakAttributesHere()) {
        story_->attributes.Top() = pending->before;
        story_->breakAttributes.reset();
      }
      break;
    case TagParagraphEnd:
      AddBreak(u'\r');
      // Here the level keeps its attributes and just forgets which were set for the break. A later
      // break alone in this level then takes the style of the run before it, unless new records
      // set something.
      if (BreakAttributes* pending = BreakAttributesHere()) pending->own.reset();
      story_->content.EndParagraph();
      break;
    default:
      break;
  }
}

void Type6TextBuilder::OnParagraphAttribute(BastionFileRecord& record) {
  // An attribute that comes before the first paragraph has nothing to apply to and is dropped.
  ParagraphEntry* paragraph = story_->content.LastParagraph();
  if (!paragraph) return;
  switch (record.GetTag()) {
    case TagAlignLeft:
      paragraph->justification = Justification::Left;
      break;
    case TagAlignCentre:
      paragraph->justification = Justification::Centre;
      break;
    case TagAlignRight:
      paragraph->justification = Justification::Right;
      break;
    case TagAlignJustify:
      paragraph->justification = Justification::Full;
      break;
    case TagStartIndent:
      // Lengths add up over repeated records: indents of 12 and 6 pixels make 18.
      paragraph->startIndent += NextPixels(record);
      break;
    case TagFirstLineIndent:
      paragraph->firstLineIndent = paragraph->firstLineIndent.value_or(0) + NextPixels(record);
      break;
    case TagEndIndent:
      paragraph->endIndent += NextPixels(record);
      break;
    case TagSpaceBefore:
      paragraph->spaceBefore += NextPixels(record);
      break;
    case TagSpaceAfter:
      paragraph->spaceAfter += NextPixels(record);
      break;
    default:
      break;
  }
}

void Type6TextBuilder::OnFontAttribute(BastionFileRecord& record) {
  TextAttributes& top = story_->attributes.Top();
  switch (record.GetTag()) {
    case TagTypeface:
      // An unknown number keeps the typeface in force. As entries are not removed from fontFaces_,
      // the at() in FaceInForce finds whatever is stored here.
      if (const int32_t font = NextInt32(record); fontFaces_.contains(font)) top.typeface = font;
      break;
    case TagFontSize:
      top.style.fontSize = NextUnsignedPixels(record);
      break;
    case TagBold:
      top.bold = true;
      break;
    case TagItalic:
      top.italic = true;
      break;
    case TagUnderline:
      top.style.underline = true;
      break;
    case TagStrikethrough:
      top.style.strikethrough = true;
      break;
    case TagColourRef:
      // The colour is copied at once, while a typeface is kept as a number and looked up when a
      // run is made.
      if (const auto colour = colours_.find(NextInt32(record)); colour != colours_.end()) {
        top.style.colour = colour->second;
      }
      break;
    default:
      break;
  }
}

// TagLineSpacing and TagLineSpacingRatio are not among these: the leading comes from TagLineInfo.
void Type6TextBuilder::OnSpacingAttribute(BastionFileRecord& record) {
  TextAttributes& top = story_->attributes.Top();
  switch (record.GetTag()) {
    case TagSuperscript:
      top.style.baseline = FontBaseline::Superscript;
      break;
    case TagSubscript:
      top.style.baseline = FontBaseline::Subscript;
      break;
    case TagBaselineShift:
      top.style.baselineShift = NextPixels(record);
      break;
    // A ratio of one is ignored, so it does not undo an earlier one at the same level.
    case TagAspectRatio:
      // The story's own is applied to every run when the story ends, wherever it stands.
      if (Fixed16 ratio; record.ReadFixed16(ratio) && ratio != kFixedOne) {
        (InStoryLevel() ? story_->stretch : top.style.horizontalScale) = ToDouble(ratio);
      }
      break;
    case TagKern:
      // Kept as stored until AccumulateKern runs, when the level below has told its unit. With an
      // M of 800 units, 500 becomes 500 * 800 / 1000 = 400.
      top.kern = NextInt32(record);
      break;
    case TagTracking:
      // Raw as well: CloseTextRun converts it when the tracking's own level closes, and CloseLevel
      // hands a converted value to the level above.
      top.style.tracking = NextInt32(record);
      break;
    case TagKernInEmUnits:
    case TagTrackingInEmUnits:
      top.emUnits = true;
      break;
    default:
      break;
  }
}

}  // namespace stratify
