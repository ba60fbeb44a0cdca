#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace stratify {

using Bytes = std::vector<uint8_t>;

// Hex("38 42 5053") is those four bytes.
Bytes Hex(std::string_view digits);

Bytes BytesOf(std::string_view text);

inline Bytes BytesOf(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Hex("01") + BytesOf("a") is the two joined.
Bytes operator+(Bytes first, const Bytes& second);

Bytes BigEndian16(uint16_t value);
Bytes BigEndian32(uint32_t value);

// Deflate data with zlib's header and checksum.
Bytes ZlibCompress(const Bytes& content);

// Bytes that do not compress, the same each time.
Bytes Noise(size_t size);

}  // namespace stratify
