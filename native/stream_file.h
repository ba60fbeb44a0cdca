#pragma once

#include <istream>
#include <memory>

#include "native/open_mode.h"
#include "native/qdfile.h"
#include "native/section_inflater.h"

namespace stratify {

// A file over a standard stream, whose state is the file's state. Without a stream it is bad for
// good. Inside a compressed section it can only be read: seeking, GetPosition and writing fail.
class QDStreamFile : public QDLexFile {
 public:
  explicit QDStreamFile(std::unique_ptr<std::iostream> stream, OpenMode mode = 0,
                        int32_t optionA = 0, int32_t optionB = 0)
      : QDLexFile(optionA, optionB), openMode_(mode), stream_(std::move(stream)) {}

  // Answers the stream that it had. A section open in that one is dropped.
  std::unique_ptr<std::iostream> SetStream(std::unique_ptr<std::iostream> stream);
  std::iostream* GetStream() override { return stream_.get(); }

  bool Configure(int32_t) override { return true; }
  bool IsOpen() const override { return stream_ != nullptr; }
  uint32_t GetSize() override;
  void Close() override {}

  QDFile& Seek(int64_t offset, Origin origin) override;
  QDFile& SeekRead(int64_t position) override { return Seek(position, Origin::Start); }
  QDFile& SeekWrite(int64_t position) override;
  int64_t GetReadPosition() override { return Tell(std::ios::in); }
  int64_t GetPosition() override;

  // Inside a section: the compressed bytes consumed.
  uint32_t GetBytesRead() override;

  QDFile& Read(std::span<uint8_t> buffer) override;
  QDFile& GetChar(char& c) override;
  QDFile& ReadLine(String_256& line) override;

  // The stream may buffer, so bytes that it refuses may show only at a later write or at Flush.
  QDFile& Write(std::span<const uint8_t> data) override;
  // As a Write of one byte.
  QDFile& WriteChar(char c) override;

  // Does not test the state afterwards, but inside a section reports that the byte was refused.
  QDFile& PutChar(char c) override;
  QDFile& WriteString(const StringBase& text, size_t length) override;
  void Flush() override;

  bool IsAtEnd() const override { return Stream().eof(); }
  bool IsGood() const override { return Stream().good(); }
  bool IsBad() const override;
  bool HasFailed() const override { return Stream().fail(); }
  void SetBad() override { Stream().clear(std::ios::badbit); }
  void ClearState() override { Stream().clear(); }

  // A file that is open for writing cannot start a section, not even to read it.
  bool StartCompression(std::string_view name) override;
  bool StartDecompression() override;
  bool StopCompression() override;

  // The last negative SectionResult since a section was started, or 0.
  int32_t GetLastCompressionResult() const { return lastCompressionResult_; }

 protected:
  std::iostream& Stream() const { return stream_ ? *stream_ : noStream_; }

  OpenMode openMode_;

 private:
  // These report an error when they answer false.
  bool RequirePlain();
  bool RequireSection();

  int64_t Tell(std::ios::openmode side);
  bool PeekChar(char& c);
  void ReadSection(std::span<uint8_t> buffer);
  void ReportSectionError(int32_t result, NativeError id);
  NativeError SectionErrorId() const;
  String_256 ModeText() const;

  std::unique_ptr<std::iostream> stream_;
  mutable std::iostream noStream_{nullptr};
  SectionInflater section_;
  int32_t lastCompressionResult_ = 0;
};

}  // namespace stratify
