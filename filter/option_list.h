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

// Whether `options` ask for a resolution that the settings dialog would refuse, such as an infinite
// one or NaN. One of 0 or less asks for none.
bool AsksForWrongResolution(const OptionList& options);

// The resolution that `options` ask for, or else `fallback`.
double ResolutionOr(const OptionList& options, double fallback);

}  // namespace stratify
