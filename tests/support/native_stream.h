#pragma once

// Native record streams as plain bytes, made and taken apart without the native library.

#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "native/tags.h"
#include "tests/support/bytes.h"

namespace stratify {

struct NativeRecord {
  uint32_t tag = 0;
  Bytes payload = {};

  bool operator==(const NativeRecord&) const = default;
};

using NativeRecords = std::vector<NativeRecord>;

void PrintTo(const NativeRecord& record, std::ostream* out);

// Little-endian fields, to be joined with +. Le32 takes signed and unsigned values.
Bytes Le16(uint16_t value);
Bytes Le32(int64_t value);
Bytes LeDouble(double value);
Bytes LeUnits(std::u16string_view text);
Bytes LeName(std::u16string_view text);  // With a zero unit.

Bytes NativeMagic();

// The records, each behind its header, and nothing else.
Bytes Framed(const NativeRecords& records);

// The magic, the records and a TagEndOfFile:
//   NativeStream({{TagLayer}, {TagDown}, {TagLayerDetails, Hex("05") + LeName(u"Sky")}, {TagUp}})
Bytes NativeStream(const NativeRecords& records);

// Every record behind the magic, TagEndOfFile too, so record n has the index n - 1. Fails the test
// when the magic is wrong or the last record is not whole.
NativeRecords ParseNativeStream(const Bytes& stream);

std::vector<uint32_t> TagsOf(const NativeRecords& records);

// The three pieces of a compressed section that holds `data`, and the three joined.
Bytes SectionStart();
// Raw deflate data at zlib's `level`; the default is the fastest.
Bytes Deflated(Bytes data, int level = 1);
Bytes SectionTrailer(const Bytes& data);
Bytes CompressedSection(const Bytes& data);

}  // namespace stratify
