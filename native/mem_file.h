#pragma once

#include "native/handle_blocks.h"
#include "native/qdfile.h"

namespace stratify {

// A file in memory: either written into a handle block of its own that grows, or read from its
// caller's block. It has no lines, texts or compressed sections. It should be closed before it is
// destroyed.
class QDMemFile : public QDLexFile {
 public:
  static constexpr uint32_t kGrowthStep = 1024;

  explicit QDMemFile(int32_t optionA = 0, int32_t optionB = 0) : QDLexFile(optionA, optionB) {}
  ~QDMemFile() override;

  // With `growable`, opens for writing on a block of `size` bytes, or of kGrowthStep for 0. Else
  // opens for reading on `data`, which must outlive the file.
  bool Open(const uint8_t* data, uint32_t size, bool growable);

  // The whole growable block, however much of it was written.
  bool GetBlock(std::span<uint8_t>& block);

  // Enlarges the block by whole steps. On failure the file is no longer open.
  bool Grow(uint32_t steps = 1);

  bool Configure(int32_t) override { return false; }
  bool IsOpen() const override { return open_; }
  uint32_t GetSize() override { return size_; }
  uint32_t GetHandle() const override { return handle_; }
  std::iostream* GetStream() override { return nullptr; }
  void Close() override;

  // From Origin::End the offset counts backward.
  QDFile& Seek(int64_t offset, Origin origin) override;
  QDFile& SeekRead(int64_t position) override { return SeekWrite(position); }
  QDFile& SeekWrite(int64_t position) override;
  int64_t GetReadPosition() override { return position_; }
  int64_t GetPosition() override { return position_; }

  QDFile& Read(std::span<uint8_t> buffer) override;
  QDFile& Write(std::span<const uint8_t> data) override;
  QDFile& ReadLine(String_256&) override { return *this; }
  QDFile& WriteChar(char) override { return *this; }
  QDFile& WriteString(const StringBase&, size_t) override { return *this; }

  bool IsAtEnd() const override { return position_ >= size_; }
  bool IsGood() const override { return !bad_; }
  bool IsBad() const override { return bad_; }
  bool HasFailed() const override { return bad_; }
  void SetBad() override { bad_ = true; }
  void ClearState() override { bad_ = false; }

  bool StartCompression(std::string_view) override { return false; }
  bool StartDecompression() override { return false; }
  bool StopCompression() override { return false; }

 private:
  // Answers `condition`, and reports `id` when that is false.
  bool Require(bool condition, NativeError id);

  BlockHandle handle_ = kNoBlock;
  const uint8_t* callersData_ = nullptr;
  uint32_t size_ = 0;
  uint32_t position_ = 0;
  bool open_ = false;
  bool growable_ = false;
  bool bad_ = false;
};

}  // namespace stratify
