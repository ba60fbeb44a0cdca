/*
 * Writes streams of tagged records byte by byte and parses them back. A record is a 32-bit tag, a
 * 32-bit payload size and the payload, all little-endian, and a stream is the magic with records
 * behind it. A compressed section is a start record, raw deflate data and a trailer; the parser
 * inflates nothing, so it suits streams without such sections.
 */
#include "tests/support/native_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <ostream>

namespace stratify {
namespace {

constexpr size_t kHeaderSize = 8;

// Lowest byte first, and higher bytes are dropped: 0x1234 in two bytes gives 34 12, and -1 in four
// gives FF FF FF FF.
Bytes LittleEndian(uint64_t value, size_t size) {
  Bytes bytes;
  for (; bytes.size() < size; value >>= 8) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

uint32_t U32At(std::span<const uint8_t> bytes, size_t at) {
  // The last byte is widened to unsigned first, as a value from 0x80 up would otherwise be shifted
  // into the sign bit of an int.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

}  // namespace

// GoogleTest finds this by its name and prints records with it when an expectation fails.
void PrintTo(const NativeRecord& record, std::ostream* out) {
  constexpr size_t kMostShown = 64;
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  *out << TagName(record.tag) << '(' << record.tag << ')';
  for (size_t i = 0; i < std::min(record.payload.size(), kMostShown); ++i) {
    *out << ' ' << kDigits[record.payload[i] >> 4] << kDigits[record.payload[i] & 0xF];
  }
  if (record.payload.size() > kMostShown) *out << " ... " << record.payload.size() << " bytes";
}

Bytes Le16(uint16_t value) { return LittleEndian(value, 2); }

Bytes Le32(int64_t value) { return LittleEndian(value, 4); }

Bytes LeDouble(double value) { return LittleEndian(std::bit_cast<uint64_t>(value), 8); }

Bytes LeUnits(std::u16string_view text) {
  Bytes bytes;
  for (const char16_t unit : text) bytes = std::move(bytes) + Le16(unit);
  return bytes;
}

Bytes LeName(std::u16string_view text) { return LeUnits(text) + Le16(0); }

Bytes NativeMagic() { return BytesOf("TARN") + Hex("A3 A3 0D 0A"); }

Bytes Framed(const NativeRecords& records) {
  Bytes bytes;
  for (const auto& [tag, payload] : records) {
    bytes = std::move(bytes) + Le32(tag) + Le32(payload.size()) + payload;
  }
  return bytes;
}

Bytes NativeStream(const NativeRecords& records) {
  return NativeMagic() + Framed(records) + Framed({{TagEndOfFile}});
}

NativeRecords ParseNativeStream(const Bytes& stream) {
  std::span<const uint8_t> rest = stream;
  // A stream shorter than the magic then fails the comparison instead of being read past its end.
  const size_t magicSize = std::min(rest.size(), NativeMagic().size());
  EXPECT_EQ(BytesOf(rest.first(magicSize)), NativeMagic());
  rest = rest.subspan(magicSize);

  NativeRecords records;
  // The header check comes first so that the subtraction cannot wrap; adding the header to a size
  // of FFFFFFFF could, where size_t has 32 bits.
  while (rest.size() >= kHeaderSize && U32At(rest, 4) <= rest.size() - kHeaderSize) {
    const uint32_t size = U32At(rest, 4);
    records.push_back({U32At(rest, 0), BytesOf(rest.subspan(kHeaderSize, size))});
    rest = rest.subspan(kHeaderSize + size);
  }
  EXPECT_EQ(rest.size(), 0u) << "The stream ends inside record " << records.size() + 1;
  return records;
}

std::vector<uint32_t> TagsOf(const NativeRecords& records) {
  std::vector<uint32_t> tags;
  for (const NativeRecord& record : records) tags.push_back(record.tag);
  return tags;
}

Bytes SectionStart() { return Framed({{TagStartCompression, Le32(99)}}); }

Bytes Deflated(Bytes data, int level) {
  // The single deflate call below has to finish, so the room covers the worst case and some more.
  Bytes output(compressBound(data.size()) + 64);
  z_stream engine{};
  // Negative window bits leave out zlib's header and checksum.
  deflateInit2(&engine, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  engine.next_in = data.data();
  engine.avail_in = data.size();
  engine.next_out = output.data();
  engine.avail_out = output.size();
  EXPECT_EQ(deflate(&engine, Z_FINISH), Z_STREAM_END);
  output.resize(engine.total_out);
  deflateEnd(&engine);
  return output;
}

Bytes SectionTrailer(const Bytes& data) {
  // Both values describe the data before compression.
  return Le32(crc32(0, data.data(), data.size())) + Le32(data.size());
}

Bytes CompressedSection(const Bytes& data) {
  return SectionStart() + Deflated(data) + SectionTrailer(data);
}

}  // namespace stratify
