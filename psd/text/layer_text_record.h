#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace stratify {

enum class TextElementType : int32_t { None, Character, Run, LineStart };

// One item of a legacy text. Only the fields of its type mean anything.
struct TextElement {
  static constexpr uint32_t kRegularWeight = 400;
  static constexpr uint32_t kBoldWeight = 800;

  TextElementType type = TextElementType::None;

  // A character.
  char16_t code = 0;

  // A line start.
  int32_t leading = 0;  // 16.16 pixels; 0 when none is given.

  // A run, which styles the characters up to the next run or line start.
  bool italic = false;
  double size = 0.0;  // Pixels.
  uint32_t weight = 0;
  int32_t styleWord = 0;
  double kerning = 0.0;
  bool autoKern = false;
  std::string family{};       // In the ANSI code page.
  int32_t baselineShift = 0;  // 16.16 pixels.
  int32_t tracking = 0;
  uint16_t styleFlag = 0;
  uint32_t colour = 0;  // 0x00BBGGRR.

  bool IsBold() const { return weight > kRegularWeight; }
};

// The placement and transform of a text layer, and its text where that is of the older, 'tySh'
// kind. All zero for other layers.
struct LayerTextRecord {
  // The values of `version`, `layoutVersion` and `typeCode` in every record that has been filled.
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kLayoutVersion = 1;
  static constexpr uint32_t kTypeCode = 112;

  std::string textName{};
  uint32_t version = 0;
  bool fromExport = false;
  bool enabled = false;
  bool antiAlias = false;
  uint32_t layoutVersion = 0;
  uint32_t layoutFlags = 0;
  uint32_t typeCode = 0;
  uint8_t alignment = 0;  // Of the first line: 0, 1, or 2 for any other.

  // In document pixels, y pointing down.
  int32_t placementX = 0;
  int32_t placementY = 0;
  double xx = 0.0, xy = 0.0, tx = 0.0;
  double yx = 0.0, yy = 0.0, ty = 0.0;

  std::array<double, 3> auxValues{};

  // In reading order, beginning with a line start.
  std::vector<TextElement> elements{};

  // Whether building a 'tySh' block leaves `elements` alone rather than clearing it.
  bool keepElements = false;

  // The text of a story built for export, as its EngineData holds it without the closing return.
  std::u16string storyText{};

  // The width and height of the box of such a story, in its own space, as its EngineData holds
  // them; none for point text.
  std::optional<std::array<double, 2>> storyBox{};

  // The transform in the order in which both type-tool blocks store it.
  std::array<double, 6> BlockTransform() const { return {xx, xy, yx, yy, tx, ty}; }
};

// Appends `count` blank items, or one when `count` is 0, and answers the first of them.
TextElement& GrowTextElements(LayerTextRecord& record, size_t count);

// The first item of `type` from index `start` on, or null.
const TextElement* FindTextElement(std::span<const TextElement> elements, TextElementType type,
                                   size_t start);

// Appends the characters that follow one another from index `start` on, and answers the length of
// `units`. A line feed is only ever gathered alone.
size_t GatherParagraphChars(std::span<const TextElement> elements, size_t start,
                            std::u16string& units);

// Whether a transform with this linear part neither scales, turns nor shears.
bool IsIdentityLinearTransform(double xx, double xy, double yx, double yy);

// Whether the record's transform does not move the text either.
bool IsIdentityTextMatrix(const LayerTextRecord& record);

}  // namespace stratify
