#pragma once

// What is not well formed becomes U+FFFD in both directions.

#include <cstddef>
#include <string>
#include <string_view>

namespace stratify {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// The longest beginning of `text` that has at most `maxUnits` units and splits no surrogate pair.
std::u16string_view CutUtf16(std::u16string_view text, size_t maxUnits) noexcept;

}  // namespace stratify
