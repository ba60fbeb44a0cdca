#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>

#include "native/exporter.h"
#include "native/record.h"
#include "native/tags.h"

namespace stratify {

// The number of an earlier record.
struct Reference {
  int32_t number;
};

// UTF-16 text and a zero unit.
struct Utf16Name {
  std::u16string_view text;
};

// UTF-16 text alone.
struct Utf16Units {
  std::u16string_view text;
};

// 8-bit text and a NUL.
struct AsciiName {
  std::string_view text;
};

// Text in the ANSI code page, written as a Utf16Name.
struct AnsiName {
  std::string_view text;
};

// Bytes too many to copy, written from where they lie. Only the last field of a record may be one.
struct InPlace {
  std::span<const uint8_t> bytes;
};

template <typename T, typename... Types>
concept OneOf = (std::same_as<T, Types> || ...);

// The type of a field decides its bytes, so nothing is converted: bool, size_t or an enum is no
// field. Whatever makes a span of bytes is written as it is.
template <typename T>
concept RecordField =
    OneOf<T, uint8_t, uint16_t, char16_t, int32_t, uint32_t, double, Fixed16, Coord, FixedMatrix,
          Reference, Utf16Name, Utf16Units, AsciiName, AnsiName, InPlace> ||
    std::convertible_to<const T&, std::span<const uint8_t>>;

// Whether no field but the last lies in place.
template <typename... Fields>
constexpr bool InPlaceOnlyLast() {
  const bool inPlace[] = {std::same_as<Fields, InPlace>..., false};
  for (size_t i = 0; i + 1 < sizeof...(Fields); ++i) {
    if (inPlace[i]) return false;
  }
  return true;
}

// The last bytes of a record, written as they are made, in pieces of any size. The record stays
// open until Close, which the destructor calls too. Number is 0 when the exporter refused the
// record, whose bytes are then dropped.
class RecordTail {
 public:
  RecordTail(const RecordTail&) = delete;
  RecordTail& operator=(const RecordTail&) = delete;
  ~RecordTail() { Close(); }

  int32_t Number() const { return number_; }
  void Write(std::span<const uint8_t> bytes) {
    if (open_) exporter_.WriteTail(number_, bytes);
  }

  // Whether exactly the bytes that the record was opened with came. Otherwise the record is lost,
  // and with it the stream, so that CExporter::Finish fails.
  bool Close() {
    if (open_) whole_ = exporter_.CloseTail(number_);
    open_ = false;
    return whole_;
  }

 private:
  friend class RecordWriter;
  RecordTail(CExporter& exporter, int32_t number)
      : exporter_(exporter), number_(number), open_(number != 0) {}

  CExporter& exporter_;
  int32_t number_;
  bool open_;
  bool whole_ = false;
};

// Writes records to an exporter, each in one call:
//   const int32_t bitmap = writer.Write(TagBitmapPng, Utf16Name{name}, InPlace{png});
//   writer.Write(TagBitmapProperties, Reference{bitmap}, uint32_t{1}, uint32_t{0});
// The answers may be ignored, because CExporter::Finish reports every other failure. A record
// whose fields fit it by their types fails to be built only when memory runs out, which throws
// std::bad_alloc.
class RecordWriter {
 public:
  explicit RecordWriter(CExporter& exporter) : exporter_(exporter) {}

  // Answers the record's number, or 0 when the exporter refused it.
  template <RecordField... Fields>
  int32_t Write(NativeTag tag, const Fields&... fields) {
    static_assert(InPlaceOnlyLast<Fields...>(), "Only the last field can lie in place.");
    tail_ = {};
    const bool built =
        record_.Reinit(tag, sizeof...(fields) == 0 ? 0 : kVariableSize) && (Append(fields) && ...);
    int32_t number = 0;
    exporter_.WriteRecord(record_, tail_, &number);  // Even a broken one: that is how Finish knows.
    if (!built) throw std::bad_alloc();
    return number;
  }

  // Starts a record whose fields are followed by `size` bytes that are written to the answer as
  // they are made:
  //   RecordTail png = writer.Begin(TagBitmapPng, size, Utf16Name{name});
  //   ... png.Write(bytes) ...
  //   if (!png.Close()) ...
  template <RecordField... Fields>
  [[nodiscard]] RecordTail Begin(NativeTag tag, uint64_t size, const Fields&... fields) {
    static_assert(!OneOf<InPlace, Fields...>, "The bytes that follow take the place of InPlace.");
    const bool built = record_.Reinit(tag, kVariableSize) && (Append(fields) && ...);
    int32_t number = 0;
    exporter_.OpenTail(record_, size, &number);
    if (!built) {
      exporter_.CloseTail(number);
      throw std::bad_alloc();
    }
    return RecordTail(exporter_, number);
  }

  // Open and close the child list of the record before.
  void Down() { Write(TagDown); }
  void Up() { Write(TagUp); }

 private:
  bool Append(uint8_t value) { return record_.WriteByte(value); }
  bool Append(uint16_t value) { return record_.WriteUInt16(value); }
  bool Append(char16_t unit) { return record_.WriteWChar(unit); }
  bool Append(int32_t value) { return record_.WriteInt32(value); }
  bool Append(uint32_t value) { return record_.WriteUInt32(value); }
  bool Append(double value) { return record_.WriteDouble(value); }
  bool Append(Fixed16 value) { return record_.WriteFixed16(value); }
  bool Append(Coord point) { return record_.WriteCoord(point); }
  bool Append(const FixedMatrix& matrix) { return record_.WriteMatrix(matrix); }
  bool Append(Reference reference) { return record_.WriteReference(reference.number); }
  bool Append(Utf16Name name) { return record_.WriteUnicode(name.text); }
  bool Append(Utf16Units units) { return record_.WriteWChars(units.text); }
  bool Append(AsciiName name) { return record_.WriteASCII(name.text); }
  bool Append(AnsiName name) { return record_.WriteUnicode(name.text); }
  bool Append(std::span<const uint8_t> bytes) { return record_.WriteBuffer(bytes); }
  bool Append(InPlace bytes) {
    tail_ = bytes.bytes;
    return true;
  }

  CExporter& exporter_;
  CTarnFileRecord record_{TagUp, 0};
  std::span<const uint8_t> tail_;
};

}  // namespace stratify
