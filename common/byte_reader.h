#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "common/byte_order.h"
#include "common/errors.h"

namespace stratify {

inline std::string_view AsText(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

inline std::span<const uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A cursor over bytes that it does not own; numbers are big-endian unless they say otherwise. Asked
// for more than is left, it stays where it is and throws a CBException with the code `overrun`.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes, BErrorCode overrun = ErrInvalidPsd)
      : rest_(bytes), overrun_(overrun) {}

  size_t Remaining() const { return rest_.size(); }
  bool AtEnd() const { return rest_.empty(); }

  // What is left, without moving on.
  std::span<const uint8_t> Rest() const { return rest_; }

  std::span<const uint8_t> Take(uint64_t count) {
    if (count > rest_.size()) throw CBException(overrun_);
    const auto taken = rest_.first(static_cast<size_t>(count));
    rest_ = rest_.subspan(taken.size());
    return taken;
  }

  // Fewer when no more are left.
  std::span<const uint8_t> TakeUpTo(uint64_t count) {
    return Take(std::min<uint64_t>(count, rest_.size()));
  }

  void Skip(uint64_t count) { Take(count); }

  // A cursor of its own over the next `count` bytes.
  ByteReader Slice(uint64_t count) { return ByteReader(Take(count), overrun_); }

  std::string_view Text(uint64_t count) { return AsText(Take(count)); }

  // Four characters, such as "8BIM".
  std::string_view Key() { return Text(4); }

  uint8_t U8() { return Take(1)[0]; }
  uint16_t U16() { return SwapBytes16(LittleEndian<uint16_t>()); }
  uint32_t U32() { return SwapBytes32(LittleEndian<uint32_t>()); }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  double Double() { return std::bit_cast<double>(SwapBytes64(LittleEndian<uint64_t>())); }

  template <typename Integer>
  Integer LittleEndian() {
    Integer value;
    std::memcpy(&value, Take(sizeof value).data(), sizeof value);
    return value;
  }

 private:
  std::span<const uint8_t> rest_;
  BErrorCode overrun_;
};

}  // namespace stratify
