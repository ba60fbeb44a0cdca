#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace stratify {

struct ZipMember {
  static constexpr uint16_t kStored = 0;
  static constexpr uint16_t kDeflated = 8;

  std::string name = "member";
  Bytes content = {};
  uint16_t method = kDeflated;  // Any other leaves the content as it is.
  uint16_t flags = 0;
  uint8_t madeOn = 0;  // MS-DOS; 3 is Unix.
  uint32_t attributes = 0;
  uint32_t dosDateTime = 0x00210000;  // 1 January 1980.
  Bytes localExtra = {};

  // What both headers declare in place of the truth.
  std::optional<uint32_t> crc = {};
  std::optional<uint32_t> size = {};
};

// A zip archive, made without minizip.
Bytes ZipOf(const std::vector<ZipMember>& members);

}  // namespace stratify
