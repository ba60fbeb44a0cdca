#pragma once

// The records that text stories of every origin have in common. Lengths are in millipoints.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "native/fixed_matrix.h"
#include "native/record_writer.h"
#include "platform/font_metrics.h"

namespace stratify {

// The last field of a TagTextBoxWidth.
inline constexpr uint8_t kPointText = 0;
inline constexpr uint8_t kAreaText = 1;

// Pixels as millipoints, cut toward zero; the nearer limit when that does not fit, 0 for NaN.
int32_t StoryLength(double pixels);

// The same to the nearest millipoint, for a length that was a whole number of millipoints before
// it became pixels, so that it comes back as itself.
int32_t NearestStoryLength(double pixels);

// The same for what cannot be negative, such as a width or a font size.
uint32_t StorySize(double pixels);

// The nearest millipoint, for a size as for a length.
uint32_t NearestStorySize(double pixels);

// Whether `code` ends a line or is another of the codes that no text record may hold.
constexpr bool IsNonTextChar(char16_t code) {
  return code == u'\r' || code == u'\n' || code < u'\t';
}

// The components a, b, c and d.
using StoryMatrix = std::array<Fixed16, 4>;

// The record that begins a story. `anchor` counts from the bottom left corner of the document.
void WriteStoryRecord(RecordWriter& writer, const std::optional<StoryMatrix>& matrix, Coord anchor,
                      bool autoKern);

// Answers the number by which a TagTypeface names the font.
int32_t WriteFontDefinition(RecordWriter& writer, std::u16string_view family, const Panose& panose);

// A TagTextChar or a TagTextString, with those of `units` that it may hold.
void WriteTextRecord(RecordWriter& writer, std::u16string_view units);

// A colour definition and the TagColourRef that names it.
void WriteRgbColour(RecordWriter& writer, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace stratify
