/*
 * Writes one styled piece of a paragraph as native story records. A RunWriter made for the call
 * emits the kerning first, then upper-cases or splits the text by its caps setting, cuts area text
 * after line breaks, and writes each remaining piece with its attributes. It holds only
 * references, so the writer, style and context must outlast the call. Each Down has its Up, which
 * leaves the writer at the level where it started.
 */
#include "psd/Type6TextTool/type6_runs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "native/story_records.h"
#include "platform/numeric.h"
#include "psd/Type6TextTool/engine_codes.h"
#include "psd/Type6TextTool/extended_colour.h"

namespace stratify {
namespace {

constexpr double kSmallCapsScale = 0.66;
// A ratio from this bound up to the next, both included, counts as unstretched and gets no aspect
// record.
constexpr double kLeastPlainRatio = 0.999999999;
constexpr double kGreatestPlainRatio = 1.00000001;
constexpr double kLeastShift = 1e-7;

constexpr double kRgbLevels = 255;

// Only an absent value gives `missing`; a stored 0 comes back as 0.
double NumberOr(const Obj& value, double missing) {
  return value.IsNull() ? missing : value.GetNumber();
}

// The fraction is cut off, so 1.9 chooses 1. The result may match no enumerator, so callers need a
// branch for other values.
template <typename Enum>
Enum ChoiceOf(const Obj& value) {
  return static_cast<Enum>(TruncateSaturated<int32_t>(value.GetNumber()));
}

// Only a to z count. An accented small letter is neither upper-cased nor shrunk in small caps.
bool IsLowerCase(char16_t unit) { return unit >= u'a' && unit <= u'z'; }

std::u16string UpperCased(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& unit : upper) {
    if (IsLowerCase(unit)) unit -= u'a' - u'A';
  }
  return upper;
}

bool IsLoneControl(std::u16string_view text) { return text.size() == 1 && IsNonTextChar(text[0]); }

class RunWriter {
 public:
  RunWriter(RecordWriter& writer, const Obj& style, const Type6RunContext& story)
      : writer_(writer), style_(style), story_(story) {}

  void Write(std::u16string_view text) {
    const double size = Inherited("FontSize").GetNumber();
    // Kerning is written once for the whole run, before the caps setting splits it, and at the
    // full size even if the first letter becomes a small capital.
    if (!IsLoneControl(text)) EmitKern(size);
    switch (ChoiceOf<FontCaps>(style_.GetMember("FontCaps"))) {
      case FontCaps::Small:
        return EmitSmallCapsRun(text, size);
      case FontCaps::All:
        return EmitTextRun(UpperCased(text), size);
      default:
        return EmitTextRun(text, size);
    }
  }

 private:
  bool Flag(std::string_view key) const { return style_.GetMember(key).GetBool(); }
  double Number(std::string_view key) const { return style_.GetMember(key).GetNumber(); }

  // The fallback takes the whole member: a run with its own "FillColor" gets nothing from the
  // normal style's colour.
  Obj Inherited(std::string_view key) const {
    const Obj own = style_.GetMember(key);
    return own.IsNull() ? story_.normalStyle.GetMember(key) : own;
  }

  // An index that does not fit or lies past the list gives the default entry: record number -1,
  // neither bold nor italic.
  StoryFontEntry Font() const {
    const auto index = TruncateChecked<uint32_t>(Inherited("Font").GetNumber());
    return index && *index < story_.fonts.size() ? story_.fonts[*index] : StoryFontEntry{};
  }

  void EmitKern(double size) {
    // Rounded before the test for zero, so a kerning of 0.3 writes no record.
    const int32_t kern = RoundSaturated<int32_t>(Number("Kerning"));
    if (kern == 0) return;
    writer_.Write(TagKern, Coord{kern, 0});
    writer_.Down();
    EmitCharacterAttributes(size);
    writer_.Write(TagKernInEmUnits);
    writer_.Up();
  }

  void EmitSmallCapsRun(std::u16string_view text, double size) {
    while (!text.empty()) {
      const bool lower = IsLowerCase(text.front());
      // Finds the first unit of the other case. "Abc" at size 12 becomes "A" at 12, then "BC" at
      // 7.92. The front unit never matches, so each pass removes at least one.
      const size_t length = std::ranges::find(text, !lower, IsLowerCase) - text.begin();
      EmitTextRun(UpperCased(text.substr(0, length)), lower ? size * kSmallCapsScale : size);
      text.remove_prefix(length);
    }
  }

  // In a box the text is cut after each line break, whose record follows the piece that it ends.
  void EmitTextRun(std::u16string_view text, double size) {
    while (!text.empty()) {
      // Without a break, find gives npos and the minimum picks the last index, so the whole rest
      // is taken. With a break at index 2 the piece is 3 units long, the break included.
      const size_t length =
          story_.areaText ? std::min(text.find(kLineBreak), text.size() - 1) + 1 : text.size();
      EmitTextPiece(text.substr(0, length), size);
      text.remove_prefix(length);
    }
  }

  void EmitTextPiece(std::u16string_view text, double size) {
    // Tested again here because the cuts can leave a control character alone that Write saw within
    // a longer text. Its attributes go on the current level, not below a text record.
    if (IsLoneControl(text)) {
      EmitCharacterAttributes(size);
    } else {
      EmitTextRecord(text, size);
    }
    // Comes after the text record's level is closed, so the break is a sibling of the text and not
    // its child.
    if (story_.areaText && text.ends_with(kLineBreak)) writer_.Write(TagLineBreak);
  }

  void EmitTextRecord(std::u16string_view text, double size) {
    WriteTextRecord(writer_, text);
    writer_.Down();
    EmitCharacterAttributes(size);
    EmitTracking();
    EmitColour();
    // Scaled before the comparison, so the threshold applies to the shift in the story's own
    // measure.
    const double shift = Number("BaselineShift") * story_.scale;
    if (std::abs(shift) > kLeastShift) writer_.Write(TagBaselineShift, NearestStoryLength(shift));
    writer_.Up();
  }

  // The vertical scale goes into the font size and the aspect ratio carries what remains. Size 10
  // with vertical scale 2, horizontal scale 1 and story scale 1 gives size 20 and ratio 0.5.
  void EmitCharacterAttributes(double size) {
    const StoryFontEntry font = Font();
    const double vertical = NumberOr(style_.GetMember("VerticalScale"), 1.0);
    const double ratio = NumberOr(style_.GetMember("HorizontalScale"), 1.0) / vertical;
    writer_.Write(TagTypeface, font.recordNumber);
    writer_.Write(TagFontSize, NearestStorySize(size * vertical * story_.scale));
    // A vertical scale of 0 makes the ratio infinite or not a number, and then no ratio is
    // written.
    if (std::isfinite(ratio) && (ratio < kLeastPlainRatio || ratio > kGreatestPlainRatio)) {
      writer_.Write(TagAspectRatio, ToFixed16(ratio));
    }
    // A font that is bold itself and a style that asks for FauxBold still give a single record;
    // italic works the same way.
    if (font.bold || Flag("FauxBold")) writer_.Write(TagBold);
    if (font.italic || Flag("FauxItalic")) writer_.Write(TagItalic);
    if (Flag("Underline")) writer_.Write(TagUnderline);
    if (Flag("Strikethrough")) writer_.Write(TagStrikethrough);
    const FontBaseline baseline = ChoiceOf<FontBaseline>(style_.GetMember("FontBaseline"));
    if (baseline == FontBaseline::Superscript) writer_.Write(TagSuperscript);
    if (baseline == FontBaseline::Subscript) writer_.Write(TagSubscript);
  }

  void EmitTracking() {
    const int32_t tracking = RoundSaturated<int32_t>(Number("Tracking"));
    if (tracking == 0) return;
    writer_.Write(TagTracking, tracking);
    writer_.Down();
    writer_.Write(TagTrackingInEmUnits);
    writer_.Up();
  }

  // RGB and grey are written as a colour directly. Four components need a definition record first,
  // whose number the reference then carries; a type that is none of these refers to 0.
  void EmitColour() {
    const Obj colour = Inherited("FillColor");
    const Obj type = colour.GetMember("Type");
    const Obj values = colour.GetMember("Values");  // The first is the opacity.
    const auto rgb = [&values](size_t i) {
      // Rounded and held within a byte: 0.2 gives 51, and 1.2 gives 255.
      return RoundSaturated<uint8_t>(values.GetElement(i).GetNumber() * kRgbLevels);
    };
    const auto component = [&values](size_t i) {
      return TruncateSaturated<uint32_t>(values.GetElement(i).GetNumber() * kComponentScale);
    };
    if (type.IsNull() || ChoiceOf<ColourType>(type) == ColourType::Rgb) {
      return WriteRgbColour(writer_, rgb(1), rgb(2), rgb(3));
    }
    if (ChoiceOf<ColourType>(type) == ColourType::Grey) {
      // A level, 0 black; turned into a byte as four components are.
      const uint8_t level = RoundSaturated<uint8_t>(values.GetElement(1).GetNumber() * 255);
      return WriteRgbColour(writer_, level, level, level);
    }
    int32_t definition = 0;
    if (ChoiceOf<ColourType>(type) == ColourType::Cmyk) {
      const std::array components = {component(1), component(2), component(3), component(4)};
      const auto [cyan, magenta, yellow, black] = components;
      definition = writer_.Write(TagExtendedColour, RgbOfComponents(components),
                                 kFourComponentModel, uint8_t{0}, uint32_t{0}, uint32_t{0}, cyan,
                                 magenta, yellow, black, uint16_t{0});
    }
    writer_.Write(TagColourRef, definition);
  }

  RecordWriter& writer_;
  const Obj& style_;
  const Type6RunContext& story_;
};

}  // namespace

void WriteType6Run(RecordWriter& writer, std::u16string_view text, const Obj& style,
                   const Type6RunContext& story) {
  RunWriter(writer, style, story).Write(text);
}

}  // namespace stratify
