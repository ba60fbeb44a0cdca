#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "native/memory.h"

namespace stratify {

enum class FieldType : uint8_t {
  Byte = 1,
  UInt32,
  Int32,
  UInt16,
  Int16,
  Opaque32,
  Double,
  Buffer,  // Its length follows in the list, in four bytes.
  WChar,
  Ascii,
  Unicode,
  Coord,
  InterleavedCoord,
  Reference,
};

// The types of the fields written to a record, in order. It only describes the record, so an entry
// for which there is no memory is left out.
class FTTypeList {
 public:
  void Push(FieldType type, size_t times = 1);
  void PushBuffer(uint32_t length);

  std::span<const uint8_t> GetBytes() const { return {bytes_.get(), length_}; }

 private:
  // `count` more bytes at the end; empty when there is no memory.
  std::span<uint8_t> Extend(size_t count);

  Block bytes_;
  size_t capacity_ = 0;
  size_t length_ = 0;
};

}  // namespace stratify
