/*
 * Turns both lists of run lengths into ascending end positions, held within the text, and answers
 * questions by searching them. The constructor reads both lists, and the earlier fault in either
 * sets the one cut-off. A caller walks paragraphs by passing each returned position and run to the
 * next search.
 */
#include "psd/Type6TextTool/run_layout.h"

#include <algorithm>

#include "native/story_records.h"
#include "platform/numeric.h"
#include "psd/Type6TextTool/engine_codes.h"

namespace stratify {

RunLayout::RunLayout(std::u16string_view text, const Obj& paragraphLengths, const Obj& styleLengths)
    : text_(text) {
  paragraphEnds_ = ReadEnds(paragraphLengths);
  styleEnds_ = ReadEnds(styleLengths);
}

std::vector<size_t> RunLayout::ReadEnds(const Obj& lengths) {
  std::vector<size_t> ends;
  size_t end = 0;
  for (const Obj& entry : lengths.GetArray()) {
    const int32_t length = TruncateSaturated<int32_t>(entry.GetNumber());
    const size_t room = text_.size() - end;
    // With 7 units of text, lengths 5 and 4 give the ends 5 and 7 and a cut-off at 7; a negative
    // length adds no end.
    if (length >= 0) ends.push_back(end += std::min<size_t>(length, room));
    if (length < 0 || static_cast<size_t>(length) > room) {
      cutOff_ = std::min(cutOff_, end);
      break;
    }
  }
  return ends;
}

RunLayout::ParagraphEnd RunLayout::FindParagraphEnd(size_t start, size_t firstRun,
                                                    bool areaText) const {
  for (size_t run = firstRun, from = start; run < paragraphEnds_.size(); ++run) {
    const size_t end = paragraphEnds_[run];
    if (!areaText && from < end) {
      // A break that ends its run is found below, with the other ends of runs.
      const size_t lineBreak = text_.substr(0, end - 1).find(kLineBreak, from);
      // The run goes on after the break, so it is returned again: in one run of "ab", break, "cd",
      // CR, the first paragraph ends at 3 in run 0, the next at 6 with run 1 to follow.
      if (lineBreak != std::u16string_view::npos) return {lineBreak + 1, run};
      from = end;
    }
    // Empty runs at the very start have no last character to look at.
    if (end == 0) continue;
    const char16_t last = text_[end - 1];
    if (areaText ? last == u'\r' || last == u'\n' : IsNonTextChar(last)) return {end, run + 1};
  }
  // The next run is always past `firstRun`, even when the runs are used up.
  return {text_.size(), std::max(paragraphEnds_.size(), firstRun + 1)};
}

std::optional<RunLayout::StylePiece> RunLayout::FindStyleRunAt(size_t position) const {
  // The first end beyond `position` skips empty runs and gives a boundary to the run after it:
  // with style ends 2 and 6 and a paragraph end 6, position 2 is in style run 1, with 4 units
  // left.
  const auto paragraphEnd = std::ranges::upper_bound(paragraphEnds_, position);
  const auto styleEnd = std::ranges::upper_bound(styleEnds_, position);
  if (paragraphEnd == paragraphEnds_.end() || styleEnd == styleEnds_.end()) return std::nullopt;
  return StylePiece{static_cast<size_t>(styleEnd - styleEnds_.begin()),
                    std::min(*paragraphEnd, *styleEnd) - position};
}

}  // namespace stratify
