#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "psd/text/engine_value.h"

namespace stratify {

// Where the paragraph runs and the style runs of a text lie. No position that it answers is beyond
// the text, whatever the lengths say.
class RunLayout {
 public:
  // The lengths are the two "RunLengthArray"s. `text` must outlive the layout.
  RunLayout(std::u16string_view text, const Obj& paragraphLengths, const Obj& styleLengths);

  // Whether a length that is negative or passes the text has ended the story by `position`.
  bool IsCutOffAt(size_t position) const { return position >= cutOff_; }

  struct ParagraphEnd {
    size_t position;
    size_t nextRun;  // The paragraph run with which the next paragraph begins.
  };

  // A paragraph goes on from `start`, which lies in `firstRun`, until a paragraph run ends with a
  // CR or an LF; in point text, with any control code below the tab too, and after every line
  // break, wherever the paragraph runs end: each line of point text is a paragraph of its own.
  ParagraphEnd FindParagraphEnd(size_t start, size_t firstRun, bool areaText) const;

  struct StylePiece {
    size_t styleRun;
    size_t length;  // Up to the end of the style run or of the paragraph run; never 0.
  };

  // Nothing unless runs of both kinds cover `position`.
  std::optional<StylePiece> FindStyleRunAt(size_t position) const;

 private:
  std::vector<size_t> ReadEnds(const Obj& lengths);

  std::u16string_view text_;
  size_t cutOff_ = SIZE_MAX;
  std::vector<size_t> paragraphEnds_;
  std::vector<size_t> styleEnds_;
};

}  // namespace stratify
