#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace stratify {

// Shorter than the 128 that PackBits allows, as in every file this filter has written.
inline constexpr size_t kMaxLiteralRun = 72;
inline constexpr size_t kMaxRepeatRun = 73;

// No run takes more than two bytes for each byte of the row.
constexpr size_t MaxPackedSize(size_t rowSize) { return 2 * rowSize; }

// Compresses `row` into `packed`, which has room for MaxPackedSize, and answers the bytes used. Two
// equal bytes already make a repeat run.
size_t EncodePackBits(std::span<const uint8_t> row, std::span<uint8_t> packed);

}  // namespace stratify
