/*
 * Builds and joins byte vectors for test input and expected results, from hex digits, text,
 * numbers, zlib or a fixed pseudo-random sequence.
 */
#include "tests/support/bytes.h"

#include <zlib.h>

#include <string>

namespace stratify {

Bytes Hex(std::string_view digits) {
  std::string packed(digits);
  std::erase(packed, ' ');
  Bytes bytes;
  for (size_t i = 0; i < packed.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(packed.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

Bytes BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

Bytes operator+(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Bytes BigEndian16(uint16_t value) {
  return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
}

Bytes BigEndian32(uint32_t value) { return BigEndian16(value >> 16) + BigEndian16(value & 0xFFFF); }

Bytes ZlibCompress(const Bytes& content) {
  // compressBound gives the worst case; compress2 then puts the real size into `size`, to which
  // the buffer is cut.
  uLongf size = compressBound(content.size());
  Bytes packed(size);
  compress2(packed.data(), &size, content.data(), content.size(), Z_BEST_COMPRESSION);
  packed.resize(size);
  return packed;
}

Bytes Noise(size_t size) {
  Bytes bytes(size);
  uint32_t state = 1;
  // The state wraps modulo 2^32 and its top byte is taken, as the low bits repeat soon. The first
  // byte is 0x41, from state 0x41C67EA6.
  for (uint8_t& byte : bytes) byte = (state = state * 1103515245 + 12345) >> 24;
  return bytes;
}

}  // namespace stratify
