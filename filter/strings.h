#pragma once

#include <cstdint>
#include <string>

namespace stratify {

// The filter's own entries in the string table.
enum class StringId : uint16_t {
  HeaderNotWritten = 5012,
  WrongDpiValue = 5013,
  ErrorCaption = 5014,
  ImportSettings = 5015,
  PageTooLarge = 5018,
};

// The entry as ANSI text, or `fallback` when the module has none.
std::string LoadFilterString(StringId id, const char* fallback = "");

}  // namespace stratify
