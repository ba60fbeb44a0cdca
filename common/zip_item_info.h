#pragma once

// What is known of a member of a zip archive, and how that is made of the archive's fields.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/file_properties.h"

namespace stratify {

struct ZipItemInfo {
  int32_t index = 0;
  std::string name;  // At most 259 bytes, cleaned by CleanZipName.
  uint32_t attributes = 0;
  FileTimes times;
  uint32_t compressedSize = 0;
  uint32_t uncompressedSize = 0;

  bool operator==(const ZipItemInfo&) const = default;
};

// In names, on every system.
inline constexpr std::string_view kZipSeparators = "\\/";

// Whether `name` begins with a drive or a separator.
bool IsAbsoluteZipName(std::string_view name);

// The end of `name` that cannot lead out of a folder: it is not absolute and has no ".." in it.
std::string_view CleanZipName(std::string_view name);

uint32_t ZipAttributes(uint32_t versionMadeBy, uint32_t externalAttributes);

// The local time `dosDateTime`, or what an extended timestamp in the local extra field says.
FileTimes ZipTimes(uint32_t dosDateTime, std::span<const uint8_t> extraField);

}  // namespace stratify
