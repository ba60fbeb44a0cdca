/*
 * Searches and extends the flat list of text items in a layer record, and tests whether its
 * transform changes anything.
 */
#include "psd/text/layer_text_record.h"

#include <algorithm>
#include <cmath>

namespace stratify {
namespace {

bool IsNegligible(double value) { return std::abs(value) < 1e-11; }

}  // namespace

TextElement& GrowTextElements(LayerTextRecord& record, size_t count) {
  // With a count of 0, insert would answer the end iterator, which must not be dereferenced. The
  // reference holds until the vector next reallocates.
  return *record.elements.insert(record.elements.end(), std::max<size_t>(count, 1), TextElement{});
}

const TextElement* FindTextElement(std::span<const TextElement> elements, TextElementType type,
                                   size_t start) {
  for (size_t i = start; i < elements.size(); ++i) {
    if (elements[i].type == type) return &elements[i];
  }
  return nullptr;
}

size_t GatherParagraphChars(std::span<const TextElement> elements, size_t start,
                            std::u16string& units) {
  for (size_t i = start; i < elements.size(); ++i) {
    if (elements[i].type != TextElementType::Character) break;
    const bool lineFeed = elements[i].code == u'\n';
    // A line feed ends the gathering and is kept just when `units` is still empty: "ab", line
    // feed, "cd" gives "ab", and a start at the line feed gives it alone.
    if (!lineFeed || units.empty()) units += elements[i].code;
    if (lineFeed) break;
  }
  return units.size();
}

bool IsIdentityLinearTransform(double xx, double xy, double yx, double yy) {
  return IsNegligible(xx - 1) && IsNegligible(xy) && IsNegligible(yx) && IsNegligible(yy - 1);
}

bool IsIdentityTextMatrix(const LayerTextRecord& record) {
  return IsIdentityLinearTransform(record.xx, record.xy, record.yx, record.yy) &&
         IsNegligible(record.tx) && IsNegligible(record.ty);
}

}  // namespace stratify
