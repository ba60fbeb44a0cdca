#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string_view>
#include <utility>

#include "native/path_name.h"
#include "native/string_256.h"

namespace stratify {

// The files that record streams are kept in. No operation throws: a failure is recorded in the
// library's error state and leaves the file bad, and the caller tests the state afterwards.
class QDFile {
 public:
  enum class Origin { Start, Current, End };

  // The position of a file that has failed.
  static constexpr int64_t kNoPosition = -1;

  QDFile(const QDFile&) = delete;
  QDFile& operator=(const QDFile&) = delete;
  virtual ~QDFile() = default;

  // Whether the file accepts a setting. None makes use of one.
  virtual bool Configure(int32_t value) = 0;
  virtual bool IsOpen() const = 0;
  virtual uint32_t GetSize() = 0;
  virtual void Close() = 0;

  virtual QDFile& Seek(int64_t offset, Origin origin) = 0;
  virtual QDFile& SeekRead(int64_t position) = 0;
  virtual QDFile& SeekWrite(int64_t position) = 0;
  virtual int64_t GetReadPosition() = 0;
  virtual int64_t GetPosition() = 0;

  virtual QDFile& Read(std::span<uint8_t> buffer) = 0;
  QDFile& ReadChar(char& c) { return Read({reinterpret_cast<uint8_t*>(&c), 1}); }

  // As ReadChar, but a stream file reports no error at the end of its data.
  virtual QDFile& GetChar(char& c) { return ReadChar(c); }

  // Reads up to a CR, an LF or both, which are consumed, or as much as `line` holds.
  virtual QDFile& ReadLine(String_256& line) = 0;
  QDFile& ReadText(String_256& line) { return ReadLine(line); }

  virtual QDFile& Write(std::span<const uint8_t> data) = 0;
  virtual QDFile& WriteChar(char c) = 0;

  // As WriteChar, but a stream file does not test its state afterwards.
  virtual QDFile& PutChar(char c) { return Write({reinterpret_cast<uint8_t*>(&c), 1}); }

  // Writes the first `length` bytes of `text`, or all of it for 0.
  virtual QDFile& WriteString(const StringBase& text, size_t length) = 0;
  QDFile& WriteText(const StringBase& text) { return WriteString(text, 0); }
  virtual void Flush() {}

  virtual bool IsAtEnd() const = 0;
  virtual bool IsGood() const { return !IsAtEnd(); }
  virtual bool IsBad() const { return IsAtEnd(); }
  virtual bool HasFailed() const { return IsAtEnd(); }
  virtual void SetBad() = 0;
  virtual void ClearState() = 0;

  // These record an error and leave the file bad.
  void ReportError(int32_t id);
  void ReportErrorText(int32_t id, std::string_view text);

  // These only record it, over any earlier one.
  static void RecordStreamError(int32_t id) { SetError(id, {}, 0); }
  static void RecordCompressionError(int32_t id) { SetError(id, {}, 0); }

  // Switches reading into or out of a compressed section.
  bool SetCompression(bool on);
  bool IsCompressed() const { return compressed_; }
  virtual bool StartCompression(std::string_view name) = 0;
  virtual bool StartDecompression() = 0;
  virtual bool StopCompression() = 0;

  // Null for a file that is not kept in a standard stream.
  virtual std::iostream* GetStream() = 0;

  // The handle of a memory file's block, else 0.
  virtual uint32_t GetHandle() const { return 0; }

  // False, and an empty path, for a file without a name.
  virtual bool GetDisplayName(String_256&) const { return false; }
  virtual PathName GetPathName() const { return {}; }

  // Two values that the file keeps for its user.
  int32_t GetOptionA() const { return optionA_; }
  int32_t GetOptionB() const { return optionB_; }
  int32_t SwapOptionA(int32_t value) { return std::exchange(optionA_, value); }
  int32_t SwapOptionB(int32_t value) { return std::exchange(optionB_, value); }

 protected:
  QDFile(int32_t optionA, int32_t optionB) : optionA_(optionA), optionB_(optionB) {}

  bool compressed_ = false;

 private:
  int32_t optionA_;
  int32_t optionB_;
};

// A file that counts what is read from it.
class QDLexFile : public QDFile {
 public:
  // The bytes asked for so far, modulo 2^32.
  virtual uint32_t GetBytesRead() { return bytesRead_; }

  void SetLineOption(int32_t value) { lineOption_ = value; }
  int32_t GetLineOption() const { return lineOption_; }

 protected:
  using QDFile::QDFile;

  uint32_t bytesRead_ = 0;

 private:
  int32_t lineOption_ = 0;
};

}  // namespace stratify
