#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace stratify {

// PackBits data grow at most by this factor: two bytes stand for 128.
inline constexpr uint64_t kMaxPackBitsExpansion = 64;

// What the first byte of a run says.
struct PackBitsRun {
  explicit PackBitsRun(uint8_t header);

  bool literal;   // Otherwise one byte is repeated.
  size_t length;  // 0 when the header stands alone.
};

// Fills `row` from one row's runs. From a run that does not fit the row or the source on, it is 0.
void DecodePackBits(std::span<const uint8_t> source, std::span<uint8_t> row);

}  // namespace stratify
