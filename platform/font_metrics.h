#pragma once

// Measurements of the installed fonts. Linux has none to offer.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace stratify {

using Panose = std::array<uint8_t, 10>;

// The advance width of "M" in a face 1,000 units high; 0 when it cannot be measured.
int32_t MeasureWidthOfM(std::u16string_view face, bool bold, bool italic) noexcept;

// The PANOSE classification of an ANSI family name at a size in points.
std::optional<Panose> ReadFontPanose(std::string_view family, int32_t points) noexcept;

}  // namespace stratify
