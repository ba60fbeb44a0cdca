#pragma once

#include <string_view>

namespace stratify {

// Stands before every image resource, blend key and block of additional layer information.
inline constexpr std::string_view kBlockSignature = "8BIM";

inline constexpr std::string_view kTypeToolKey = "TySh";
inline constexpr std::string_view kLegacyTypeToolKey = "tySh";

}  // namespace stratify
