/*
 * Turns a story's measures, text and colours into records. The length functions convert pixels to
 * millipoints and saturate; the writers pass their fields to a RecordWriter, whose record numbers
 * let one record refer to another.
 */
#include "native/story_records.h"

#include <algorithm>
#include <string>

#include "native/conversion_dpi.h"
#include "platform/numeric.h"

namespace stratify {

int32_t StoryLength(double pixels) {
  return TruncateSaturated<int32_t>(PixelsToMillipoints(pixels));
}

// Clamps while the value is still signed: -5 millipoints become 0, not 4294967291.
uint32_t StorySize(double pixels) { return std::max(StoryLength(pixels), 0); }

int32_t NearestStoryLength(double pixels) {
  return RoundSaturated<int32_t>(PixelsToMillipoints(pixels));
}

uint32_t NearestStorySize(double pixels) { return std::max(NearestStoryLength(pixels), 0); }

void WriteStoryRecord(RecordWriter& writer, const std::optional<StoryMatrix>& matrix, Coord anchor,
                      bool autoKern) {
  if (matrix) {
    const auto [a, b, c, d] = *matrix;
    writer.Write(TagTextStoryMatrix, a, b, c, d, anchor, int32_t{autoKern});
  } else {
    writer.Write(TagTextStory, anchor, int32_t{autoKern});
  }
}

int32_t WriteFontDefinition(RecordWriter& writer, std::u16string_view family,
                            const Panose& panose) {
  return writer.Write(TagFontDefinition, Utf16Name{family}, Utf16Name{family}, panose);
}

void WriteTextRecord(RecordWriter& writer, std::u16string_view units) {
  std::u16string text(units);
  std::erase_if(text, IsNonTextChar);
  // Counts the units before filtering: "A" makes a TagTextChar, "A\r" a TagTextString holding "A",
  // and a lone "\r" an empty TagTextString.
  const bool single = units.size() == 1 && !text.empty();
  writer.Write(single ? TagTextChar : TagTextString, Utf16Units{text});
}

void WriteRgbColour(RecordWriter& writer, uint8_t red, uint8_t green, uint8_t blue) {
  // The inner Write has to come first, since its record number is what the outer record refers to.
  writer.Write(TagColourRef, Reference{writer.Write(TagRgbColour, red, green, blue)});
}

}  // namespace stratify
