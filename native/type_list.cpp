/*
 * Appends one byte per field type to a growing block, and for a buffer its length as well.
 */
#include "native/type_list.h"

#include <algorithm>
#include <cstring>

namespace stratify {

void FTTypeList::Push(FieldType type, size_t times) {
  std::ranges::fill(Extend(times), static_cast<uint8_t>(type));
}

void FTTypeList::PushBuffer(uint32_t length) {
  const std::span<uint8_t> entry = Extend(1 + sizeof length);
  // Type and length are reserved together, so a lack of memory never leaves half an entry.
  if (entry.empty()) return;
  entry[0] = static_cast<uint8_t>(FieldType::Buffer);
  std::memcpy(&entry[1], &length, sizeof length);
}

std::span<uint8_t> FTTypeList::Extend(size_t count) {
  constexpr size_t kLeastGrowth = 16;
  if (count > capacity_ - length_) {
    // At least doubles, from 16 up: one entry in an empty list allocates 16 bytes, the 17th raises
    // that to 32.
    const uint64_t capacity = uint64_t{capacity_} + std::max({count, capacity_, kLeastGrowth});
    if (capacity > INT32_MAX || !ResizeBlock(bytes_, capacity)) return {};
    capacity_ = capacity;
  }
  length_ += count;
  return {bytes_.get() + length_ - count, count};
}

}  // namespace stratify
