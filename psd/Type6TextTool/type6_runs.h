#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "native/record_writer.h"
#include "psd/text/engine_value.h"

namespace stratify {

// A font of the "FontSet".
struct StoryFontEntry {
  int32_t recordNumber = -1;  // Of its definition; -1 when it has none.
  bool bold = false;
  bool italic = false;
};

// What the runs of one story have in common.
struct Type6RunContext {
  std::vector<StoryFontEntry> fonts{};
  Obj normalStyle{};  // The "StyleSheetData" that supplies the font, size or colour a run lacks.
  double scale = 1.0;
  bool areaText = false;
};

// Writes a piece of one paragraph in the style of one "StyleSheetData". `text` is not empty.
void WriteType6Run(RecordWriter& writer, std::u16string_view text, const Obj& style,
                   const Type6RunContext& story);

}  // namespace stratify
