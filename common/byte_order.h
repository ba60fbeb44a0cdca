#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>

namespace stratify {

// So converting to or from a file's big-endian order is always a swap.
static_assert(std::endian::native == std::endian::little);

constexpr uint16_t SwapBytes16(uint16_t value) { return __builtin_bswap16(value); }
constexpr uint32_t SwapBytes32(uint32_t value) { return __builtin_bswap32(value); }
constexpr uint64_t SwapBytes64(uint64_t value) { return __builtin_bswap64(value); }

// The bytes of `value` reversed. They are no double any more: a 32-bit program passes doubles
// through the x87 unit, which changes those that look like a signalling NaN.
constexpr uint64_t SwapDouble(double value) { return SwapBytes64(std::bit_cast<uint64_t>(value)); }

constexpr uint16_t FromBigEndian16(uint16_t value) { return SwapBytes16(value); }

constexpr void SwapInPlace16(uint16_t& value) { value = SwapBytes16(value); }
constexpr void SwapInPlace32(uint32_t& value) { value = SwapBytes32(value); }
constexpr void SwapInPlace64(uint64_t& value) { value = SwapBytes64(value); }

constexpr void SwapUtf16Unit(char16_t& unit) { unit = SwapBytes16(unit); }

constexpr void SwapUtf16Chars(std::span<char16_t> units) {
  for (char16_t& unit : units) SwapUtf16Unit(unit);
}

// Up to the terminator.
constexpr void SwapUtf16String(char16_t* text) {
  SwapUtf16Chars({text, std::char_traits<char16_t>::length(text)});
}

}  // namespace stratify
