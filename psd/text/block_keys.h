#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace stratify {

// Stands before every image resource, blend key and block of additional layer information.
inline constexpr std::string_view kBlockSignature = "8BIM";

inline constexpr std::string_view kTypeToolKey = "TySh";
inline constexpr std::string_view kLegacyTypeToolKey = "tySh";

// Of a 'tySh' block: its two versions, and the bytes of a line header and of a styled character.
inline constexpr uint16_t kLegacyBlockVersion = 1;
inline constexpr uint16_t kLegacyFontVersion = 6;
inline constexpr size_t kLegacyLineSize = 8;
inline constexpr size_t kLegacyCharacterSize = 4;

// 0 when the keys, or their first `count` characters, are equal.
constexpr int ComparePsdKey(std::string_view key, std::string_view other) {
  return key.compare(other);
}

constexpr int ComparePsdKeyN(std::string_view key, std::string_view other, size_t count) {
  return ComparePsdKey(key.substr(0, count), other.substr(0, count));
}

}  // namespace stratify
