#pragma once

#include <string>
#include <utility>

#include "common/errors.h"
#include "common/file.h"
#include "platform/files.h"

namespace stratify {

// A file on disk. It never throws: an operation that fails answers 0 and leaves a code behind. A
// short read is no error, whatever `mustFill` says; one that delivers nothing is.
class CFileDisk : public vcFile {
 public:
  explicit CFileDisk(std::u16string path) : path_(std::move(path)) {}

  // Takes over a file that is already open in `mode`. It has no path to open again or to remove.
  CFileDisk(StdioFile file, OpenMode mode) : file_(std::move(file)), mode_(mode) {}

  // The outcome of the last operation. Close only ever adds a failure of its own.
  BErrorCode LastError() const { return lastError_; }

  // The first failure of all, so that a long row of writes needs one check.
  BErrorCode FirstError() const { return firstError_; }

  void Open(OpenMode mode) override;
  void Write(const void* data, uint32_t length) override;
  void Flush() override;
  uint32_t Read(void* buffer, uint32_t length, bool mustFill) override;
  void Close() override;
  void Remove() override;
  bool IsEOF() override;
  // Leaves the position at the start of the file.
  int32_t GetSize() override;
  int32_t Seek(int32_t offset, SeekOrigin origin) override;
  // The narrow path, which a file named in UTF-16 does not have.
  const char* GetName() const override { return ""; }

 private:
  // Starts an operation; false, with an error, unless `allowed`.
  bool Begin(bool allowed);
  void Record(BErrorCode code);

  bool IsReadable() const { return mode_ == OpenMode::Read || mode_ == OpenMode::ReadWrite; }
  bool IsWritable() const { return mode_ == OpenMode::ReadWrite || mode_ == OpenMode::Create; }

  std::u16string path_;
  StdioFile file_;
  OpenMode mode_ = OpenMode::Closed;
  BErrorCode lastError_ = ErrNone;
  BErrorCode firstError_ = ErrNone;
};

}  // namespace stratify
