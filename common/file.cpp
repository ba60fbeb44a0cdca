/*
 * Builds typed reads and writes, text output and copying on the virtual Read and Write of a
 * stream. Values are swapped in memory when big-endian order is asked for, and failures are
 * reported however the implementation does it.
 */
#include "common/file.h"

#include <cstdarg>
#include <cstdio>

#include "common/byte_order.h"
#include "common/byte_reader.h"

namespace stratify {

uint32_t vcFile::ReadInt32(bool bigEndian) {
  uint32_t value = 0;
  Read(&value, sizeof value, kMustFill);
  return bigEndian ? SwapBytes32(value) : value;
}

uint16_t vcFile::ReadInt16(bool bigEndian) {
  uint16_t value = 0;
  // With only the byte 0x12 left, this gives 0x1200 in big-endian order and 0x0012 in
  // little-endian.
  Read(&value, sizeof value, kMayFallShort);
  return bigEndian ? SwapBytes16(value) : value;
}

void vcFile::WriteInt16(uint16_t value, bool bigEndian) {
  if (bigEndian) SwapInPlace16(value);
  Write(&value, sizeof value);
}

void vcFile::WriteInt32(uint32_t value, bool bigEndian) {
  if (bigEndian) SwapInPlace32(value);
  Write(&value, sizeof value);
}

void vcFile::WriteBigEndianDouble(double value) {
  // Stays an integer until written; 1.0 goes out as 3F F0 and six zero bytes.
  const uint64_t swapped = SwapDouble(value);
  Write(&swapped, sizeof swapped);
}

void vcFile::WriteBytes(std::span<const uint8_t> bytes) {
  if (bytes.size() > INT32_MAX) throw CBException(ErrFileSize);
  // An empty span may have a null pointer, which CFileDisk::Write refuses as an invalid parameter.
  if (!bytes.empty()) Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void vcFile::WriteText(std::string_view text) { WriteBytes(AsBytes(text)); }

void vcFile::WriteUtf16(std::u16string_view text, bool bigEndian) {
  for (char16_t unit : text) WriteInt16(unit, bigEndian);
}

void vcFile::WriteZeros(size_t count) {
  for (size_t i = 0; i < count; ++i) WriteByte(0);
}

void vcFile::Printf(const char* format, ...) {
  char text[512] = "";
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  WriteText(text);
}

void vcFile::CopyFrom(vcFile& source) {
  uint8_t chunk[0x7FFF];
  source.Open(OpenMode::Read);
  uint32_t length;
  do {
    length = source.Read(chunk, sizeof chunk, kMayFallShort);
    Write(chunk, length);
  } while (length == sizeof chunk);
  // A chunk that is not full ends the loop: 40000 bytes arrive as 32767 and 7233.
  source.Close();
}

}  // namespace stratify
