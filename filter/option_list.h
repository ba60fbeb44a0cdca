#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stratify {

// What the host passes to Import and PrepareExport.
struct OptionList {
  std::u16string path;
  bool silent = false;
  std::optional<double> dpi;  // As given, so perhaps 0, negative or infinite.
};

// Reads a path and the options after it, with zero units between them. Unknown ones are ignored.
OptionList ParseOptionList(std::u16string_view text);

}  // namespace stratify
