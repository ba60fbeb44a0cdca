#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "native/fixed_matrix.h"
#include "native/memory.h"
#include "native/tags.h"
#include "native/type_list.h"
#include "platform/com.h"

namespace stratify {

class CTarnFile;
class String_256;

static_assert(std::endian::native == std::endian::little, "Fields are copied as they are.");

// A point, in millipoints.
struct Coord {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const Coord&) const = default;
};

// The declared size of a record that grows as it is written.
inline constexpr uint32_t kVariableSize = 0xFFFFFFFF;

inline constexpr uint32_t kMaxRecordSize = INT32_MAX;

// One record of a native stream, being built or read. Init or Reinit comes first. Operations answer
// false on failure and never throw.
class CTarnFileRecord {
 public:
  CTarnFileRecord(uint32_t tag, uint32_t size) : tag_(tag), declaredSize_(size) {}
  CTarnFileRecord(const CTarnFileRecord&) = delete;
  CTarnFileRecord& operator=(const CTarnFileRecord&) = delete;
  virtual ~CTarnFileRecord() = default;

  // Makes the buffer, full of zeros. On a record that has one it keeps the position, and keeps the
  // bytes too unless `zeroFill`.
  bool Init(bool zeroFill = false);

  // Initialises a fixed-size record with `data`, which holds its declared size.
  void InitWithData(Block data);

  // Starts again as a new, initialised record.
  bool Reinit(uint32_t tag, uint32_t size);

  // A fixed-size record with the same tag, bytes and number; null on failure.
  std::unique_ptr<CTarnFileRecord> GetCopy() const;

  NativeTag GetTag() const { return static_cast<NativeTag>(tag_); }

  // The declared size, or the bytes written to a variable-size record.
  uint32_t GetSize() const { return IsFixed() ? capacity_ : position_; }

  // All GetSize() bytes, wherever the position is.
  std::span<const uint8_t> GetBuffer() const { return {buffer_.get(), GetSize()}; }

  // Null before Init.
  const FTTypeList* GetTypeList() const { return typeList_ ? &*typeList_ : nullptr; }

  // The 1-based number in the stream that the record was read from, else 0.
  int32_t GetRecordNumber() const { return recordNumber_; }
  void SetRecordNumber(int32_t number) { recordNumber_ = number; }

  // Whether the record is initialised and no write to it has failed.
  bool IsIntact() const { return initialised_ && !writeFailed_; }

  bool AtEnd() const { return !IsFixed() || position_ >= declaredSize_; }

  // Fixes the size at what was written and goes back to the first byte.
  void StartReading();

  // Writers append little-endian fields. A fixed-size record takes what fits, and once a write has
  // found it full it refuses all others. Texts with a terminator end at their first NUL.
  bool WriteBool(bool value) { return WriteByte(value ? 0xFF : 0x00); }
  bool WriteByte(uint8_t value) { return WriteField(FieldType::Byte, value); }
  bool WriteUInt16(uint16_t value) { return WriteField(FieldType::UInt16, value); }
  bool WriteInt16(int16_t value) { return WriteField(FieldType::Int16, value); }
  bool WriteUInt32(uint32_t value) { return WriteField(FieldType::UInt32, value); }
  bool WriteInt32(int32_t value) { return WriteField(FieldType::Int32, value); }
  bool WriteInt32A(int32_t value) { return WriteInt32(value); }
  bool WriteInt32B(int32_t value) { return WriteInt32(value); }
  bool WriteOpaque32(uint32_t value) { return WriteField(FieldType::Opaque32, value); }
  bool WriteReference(int32_t number) { return WriteField(FieldType::Reference, number); }
  bool WriteDouble(double value) { return WriteField(FieldType::Double, value); }
  bool WriteFixed16(Fixed16 value) { return WriteInt32(value.raw); }
  bool WriteBuffer(std::span<const uint8_t> bytes);
  bool WriteTenBytes(std::span<const uint8_t, 10> bytes);
  bool WriteWChar(char16_t unit) { return WriteField(FieldType::WChar, unit); }
  bool WriteWChars(std::u16string_view units);  // Without a terminator.
  bool WriteASCII(std::string_view text);
  bool WriteUnicode(std::string_view ansiText);
  bool WriteUnicode(std::u16string_view text);
  bool WriteUnicode(const Bstr& text);  // All its units, zero ones too. Fails for a null one.

  // Positions are written relative to the record's origin, or moved by dx and dy. Sums wrap.
  bool WriteCoord(const Coord& point);
  bool WriteCoord(const Coord& point, int32_t dx, int32_t dy);
  bool WriteInterleavedCoord(const Coord& point);
  bool WriteInterleavedCoord(const Coord& point, int32_t dx, int32_t dy);
  bool WriteXOrdinate(int32_t x);
  bool WriteYOrdinate(int32_t y);
  bool WriteMatrix(const FixedMatrix& matrix);
  bool WriteMatrix(const FixedMatrix& matrix, int32_t dx, int32_t dy);

  // Readers take the fields in order. One that runs out of data fails, and has then consumed what
  // was there and may have stored it in the first bytes of its output.
  bool ReadBool(bool& value);
  bool ReadByte(uint8_t& value) { return ReadField(value); }
  bool ReadUInt16(uint16_t& value) { return ReadField(value); }
  bool ReadInt16(int16_t& value) { return ReadField(value); }
  bool ReadUInt32(uint32_t& value) { return ReadField(value); }
  bool ReadInt32(int32_t& value) { return ReadField(value); }
  bool ReadInt32A(int32_t& value) { return ReadField(value); }
  bool ReadInt32B(int32_t& value) { return ReadField(value); }
  bool ReadOpaque32(uint32_t& value) { return ReadField(value); }
  bool ReadDouble(double& value) { return ReadField(value); }
  bool ReadFixed16(Fixed16& value) { return ReadField(value.raw); }
  bool ReadWChar(char16_t& unit) { return ReadField(unit); }
  bool ReadBuffer(std::span<uint8_t> bytes);
  bool ReadTenBytes(std::span<uint8_t, 10> bytes) { return ReadBuffer(bytes); }

  // These succeed, and leave their output alone, when no data at all is left.
  bool ReadReference(int32_t& number) { return IsExhausted() || ReadField(number); }
  bool ReadOptionalDouble(double& value) { return IsExhausted() || ReadField(value); }
  bool ReadOptionalBuffer(std::span<uint8_t> bytes) { return IsExhausted() || ReadBuffer(bytes); }

  // Texts are read with their terminator. They fail when it does not fit the output.
  bool ReadASCII(std::span<char> text) { return ReadTerminated(text); }
  bool ReadUnicode(std::span<char16_t> text) { return ReadTerminated(text); }
  bool ReadUnicode(std::span<char> ansiText);
  bool ReadUnicode(String_256& ansiText);
  bool ReadUnicode(Bstr& text);

  // Positions have the record's origin, or dx and dy, added to them.
  bool ReadCoord(Coord& point) { return ReadCoord(point, Origin().x, Origin().y); }
  bool ReadCoord(Coord& point, int32_t dx, int32_t dy);
  bool ReadInterleavedCoord(Coord& point);
  bool ReadInterleavedCoord(Coord& point, int32_t dx, int32_t dy);
  bool ReadXOrdinate(int32_t& x) { return ReadOrdinate(x, Origin().x); }
  bool ReadYOrdinate(int32_t& y) { return ReadOrdinate(y, Origin().y); }
  bool ReadMatrix(FixedMatrix& matrix) { return ReadMatrix(matrix, Origin().x, Origin().y); }
  bool ReadMatrix(FixedMatrix& matrix, int32_t dx, int32_t dy);

 private:
  virtual Coord Origin() const { return {}; }

  bool IsFixed() const { return declaredSize_ != kVariableSize; }
  bool IsExhausted() const { return position_ == capacity_; }

  void PushType(FieldType type, size_t times = 1);
  bool Append(const void* data, size_t size);
  bool AppendUnits(std::u16string_view units);
  bool GrowToHold(uint64_t size);
  bool ReadOrdinate(int32_t& value, int32_t offset);

  template <typename Value>
  bool WriteField(FieldType type, const Value& value) {
    PushType(type);
    return Append(&value, sizeof value);
  }

  template <typename Value>
  bool ReadField(Value& value) {
    return ReadBuffer({reinterpret_cast<uint8_t*>(&value), sizeof value});
  }

  template <typename Unit>
  bool ReadTerminated(std::span<Unit> text) {
    Unit unit{};
    for (size_t count = 0; ReadField(unit) && count < text.size(); ++count) {
      text[count] = unit;
      if (unit == 0) return true;
    }
    return false;
  }

  uint32_t tag_;
  uint32_t declaredSize_;
  int32_t recordNumber_ = 0;
  Block buffer_;
  uint32_t capacity_ = 0;
  uint32_t position_ = 0;
  bool initialised_ = false;
  bool overflowed_ = false;
  bool writeFailed_ = false;
  std::optional<FTTypeList> typeList_;
};

// The record that the reader delivers. Its positions are relative to an origin, which is (0, 0) in
// every stream that the filter reads.
//
// A large record of a tag that the reader was told to leave in the stream holds only its first
// bytes, its head. The rest, its tail, is read from the stream in order while the record is being
// handled; what the handler leaves of it is passed over once it returns.
class BastionFileRecord : public CTarnFileRecord {
 public:
  BastionFileRecord(uint32_t tag, uint32_t size, Coord origin = {})
      : CTarnFileRecord(tag, size), origin_(origin) {}

  // Reads `size` bytes of the stream behind the head.
  void SetTail(CTarnFile& file, uint32_t size) {
    tailFile_ = &file;
    tailLeft_ = size;
  }

  // The bytes of the tail not read yet; 0 for a record held whole.
  uint32_t TailLeft() const { return tailLeft_; }

  // Fills `bytes` with the next bytes of the tail. False, having read nothing, when fewer are left;
  // false too when the stream fails them, and the reading of the stream fails then as well.
  bool ReadTail(std::span<uint8_t> bytes);

 private:
  Coord Origin() const override { return origin_; }

  Coord origin_;
  CTarnFile* tailFile_ = nullptr;
  uint32_t tailLeft_ = 0;
};

// The next field, or `otherwise` when the record is too short for it.
template <typename Value>
Value FieldOr(CTarnFileRecord& record, bool (CTarnFileRecord::*read)(Value&), Value otherwise = 0) {
  Value value = otherwise;
  return (record.*read)(value) ? value : otherwise;
}

// Reads a UTF-16 name with its zero unit into `name`. False when the record ends or `name` fills
// first; it then holds the units read and no terminator.
bool ReadRecordUtf16String(CTarnFileRecord& record, std::span<char16_t> name);

}  // namespace stratify
