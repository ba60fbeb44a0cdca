#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace stratify {

enum class OpenMode : int32_t { Closed, Read, ReadWrite, Create };
enum class SeekOrigin : int32_t { Start, Current, End };

// For the `bigEndian` and `mustFill` arguments below.
inline constexpr bool kBigEndian = true;
inline constexpr bool kLittleEndian = false;
inline constexpr bool kMustFill = true;
inline constexpr bool kMayFallShort = false;

// A stream of less than 2 GiB of bytes. How it fails is each implementation's to say.
class vcFile {
 public:
  vcFile() = default;
  vcFile(const vcFile&) = delete;
  vcFile& operator=(const vcFile&) = delete;
  virtual ~vcFile() = default;

  virtual void Open(OpenMode mode) = 0;
  virtual void Write(const void* data, uint32_t length) = 0;
  virtual void Flush() = 0;
  // Answers the number of bytes delivered.
  virtual uint32_t Read(void* buffer, uint32_t length, bool mustFill) = 0;
  virtual void Close() = 0;
  virtual void Remove() = 0;
  virtual bool IsEOF() = 0;
  virtual int32_t GetSize() = 0;
  // Answers the new position.
  virtual int32_t Seek(int32_t offset, SeekOrigin origin) = 0;
  virtual const char* GetName() const = 0;

  int32_t Position() { return Seek(0, SeekOrigin::Current); }

  uint32_t ReadInt32(bool bigEndian);
  // Bytes that are missing count as 0.
  uint16_t ReadInt16(bool bigEndian);

  void WriteByte(uint8_t value) { Write(&value, 1); }
  void WriteInt16(uint16_t value, bool bigEndian);
  void WriteInt32(uint32_t value, bool bigEndian);
  void WriteBigEndianDouble(double value);

  // These take empty data too, and write no terminator.
  void WriteBytes(std::span<const uint8_t> bytes);
  void WriteText(std::string_view text);
  void WriteUtf16(std::u16string_view text, bool bigEndian);
  void WriteZeros(size_t count);

  // At most 511 characters; more are cut. Not for doubles, whose decimal point is the locale's.
  [[gnu::format(printf, 2, 3)]] void Printf(const char* format, ...);

  // Opens `source`, writes all of it to this stream and closes it.
  void CopyFrom(vcFile& source);
};

}  // namespace stratify
