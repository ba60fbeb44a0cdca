#pragma once

// A text story on its way out of the host, in the terms of EngineData. Lengths are in pixels.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "psd/Type6TextTool/engine_codes.h"

namespace stratify {

struct ParagraphEntry {
  size_t length = 0;  // In UTF-16 units.
  Justification justification = Justification::Left;
  double startIndent = 0.0;
  std::optional<double> firstLineIndent{};  // From the same edge as `startIndent`.
  double endIndent = 0.0;
  double spaceBefore = 0.0;
  double spaceAfter = 0.0;
};

struct StyleRunEntry {
  size_t length = 0;  // In UTF-16 units.
  int32_t font = 1;   // An index into the font set.
  double fontSize = 0.0;
  uint32_t colour = 0;  // 0x00BBGGRR.
  bool underline = false;
  bool strikethrough = false;
  FontBaseline baseline = FontBaseline::Normal;
  double baselineShift = 0.0;
  double horizontalScale = 1.0;
  int32_t tracking = 0;  // Thousandths of an em, as is `kerning`.
  int32_t kerning = 0;
  std::optional<double> leading{};  // Automatic when there is none.
  bool autoKerning = true;          // Pairs of letters are kerned by their shapes.
};

// Reals count by their bits, so that neither -0.0 and 0.0 nor a NaN and anything else are taken
// for the same.
inline uint64_t Bits(double real) { return std::bit_cast<uint64_t>(real); }

// What tells runs apart, their lengths aside.
inline auto Identity(const StyleRunEntry& run) {
  return std::tuple(run.font, Bits(run.fontSize), run.colour, run.underline, run.strikethrough,
                    run.baseline, Bits(run.baselineShift), Bits(run.horizontalScale), run.tracking,
                    run.kerning, run.leading.has_value(), Bits(run.leading.value_or(0.0)),
                    run.autoKerning);
}

struct FontSetEntry {
  std::u16string name;
  FontType type;
};

struct BoxBounds {
  double width, height;
};

// The lengths of the style runs always add up to that of the text, and after Finish those of the
// paragraphs do too.
class ExportStory {
 public:
  // Starts a paragraph unless one is open. Text that came outside any paragraph joins it.
  void AddParagraphEntry();
  void EndParagraph();

  // The paragraph started last; null before the first.
  ParagraphEntry* LastParagraph() { return paragraphs_.empty() ? nullptr : &paragraphs_.back(); }

  // Adds a run of `text`; the length in `style` is not looked at.
  void AddRun(std::u16string_view text, const StyleRunEntry& style);

  // Adds `text` to the last run. False, and nothing added, when there is none.
  bool ExtendLastRun(std::u16string_view text);

  // The index of the face in the font set, to which it is added when it is new.
  int32_t AddFontToFontSet(std::u16string_view family, bool bold, bool italic, FontType type);

  // Makes the story text in a box.
  void SetBoxBounds(BoxBounds box) { box_ = box; }

  // Widens the box and every run by the story's own stretch, under the runs' own.
  void Stretch(double factor);

  // Completes the story: its last paragraph, its line end and its font set.
  void Finish();

  const std::u16string& Text() const { return text_; }
  const std::vector<ParagraphEntry>& Paragraphs() const { return paragraphs_; }
  const std::vector<StyleRunEntry>& Runs() const { return runs_; }
  const std::vector<FontSetEntry>& Fonts() const { return fonts_; }
  const std::optional<BoxBounds>& Box() const { return box_; }

 private:
  std::u16string text_;
  std::vector<ParagraphEntry> paragraphs_;
  bool paragraphOpen_ = false;
  size_t paragraphStart_ = 0;  // Where the text begins that no ended paragraph holds.
  std::vector<StyleRunEntry> runs_;
  std::vector<FontSetEntry> fonts_;
  std::map<std::u16string, int32_t> fontIndices_;
  std::optional<BoxBounds> box_;
};

}  // namespace stratify
