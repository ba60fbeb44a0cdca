/*
 * Loads one string through a 1024-char stack buffer, whose text is copied into the returned
 * string.
 */
#include "filter/strings.h"

#include <array>

#include "platform/resources.h"

namespace stratify {

std::string LoadFilterString(StringId id, const char* fallback) {
  std::array<char, 1024> text;
  return LoadModuleString(OwnModule(), static_cast<uint32_t>(id), text) ? text.data() : fallback;
}

}  // namespace stratify
