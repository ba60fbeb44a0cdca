/*
 * Carries out stream operations on a stdio file and keeps failures as codes. Begin resets
 * lastError_ or refuses a call that the state does not allow, and Record notes what goes wrong
 * after that; firstError_ keeps the earliest failure. mode_ decides whether reading and writing
 * are allowed.
 */
#include "common/file_disk.h"

#include <optional>

namespace stratify {
namespace {

const char* StdioMode(OpenMode mode) {
  switch (mode) {
    case OpenMode::Read:
      return "rb";
    case OpenMode::ReadWrite:
      return "r+b";
    case OpenMode::Create:
      return "w+b";
    default:
      return nullptr;
  }
}

std::optional<int> StdioOrigin(SeekOrigin origin) {
  switch (origin) {
    case SeekOrigin::Start:
      return SEEK_SET;
    case SeekOrigin::Current:
      return SEEK_CUR;
    case SeekOrigin::End:
      return SEEK_END;
  }
  return std::nullopt;
}

}  // namespace

void CFileDisk::Open(OpenMode mode) {
  if (!Begin(!path_.empty() && !file_)) return;
  Record(ErrorCodeOf([&] {
    // Closed has no stdio mode, so file_ stays null and the result is ErrFileCreate. mode_ changes
    // only once the file is open.
    if (const char* stdioMode = StdioMode(mode)) file_ = OpenStdioFile(path_, stdioMode);
    if (!file_) return mode == OpenMode::Read ? ErrFileOpen : ErrFileCreate;
    mode_ = mode;
    return ErrNone;
  }));
}

void CFileDisk::Write(const void* data, uint32_t length) {
  if (!Begin(IsWritable() && data)) return;
  if (std::fwrite(data, 1, length, file_.get()) != length) Record(ErrFileWrite);
}

void CFileDisk::Flush() {
  if (!Begin(IsWritable())) return;
  if (std::fflush(file_.get()) != 0) Record(ErrFileWrite);
}

uint32_t CFileDisk::Read(void* buffer, uint32_t length, bool /*mustFill*/) {
  if (!Begin(IsReadable() && buffer)) return 0;
  const size_t count = std::fread(buffer, 1, length, file_.get());
  if (count == 0) Record(ErrFileRead);
  return static_cast<uint32_t>(count);
}

void CFileDisk::Close() {
  // Closing writes out what is still buffered, so it can fail for a written file. IsWritable needs
  // the old mode_, which is reset only afterwards.
  if (file_ && std::fclose(file_.release()) != 0 && IsWritable()) Record(ErrFileWrite);
  mode_ = OpenMode::Closed;
}

void CFileDisk::Remove() {
  if (!Begin(!path_.empty())) return;
  // Closed first, as Windows may refuse to delete an open file. The object stays closed even if
  // the removal fails.
  file_.reset();
  mode_ = OpenMode::Closed;
  Record(ErrorCodeOf([&] { return RemoveFile(path_) ? ErrNone : ErrFileDelete; }));
}

// The end shows only after a read has run into it, not when the last byte has just been delivered.
bool CFileDisk::IsEOF() { return !file_ || (mode_ == OpenMode::Read && std::feof(file_.get())); }

int32_t CFileDisk::GetSize() {
  const int32_t size = Seek(0, SeekOrigin::End);
  // A failed first seek must not be followed by another, which would reset lastError_.
  if (lastError_ == ErrNone) Seek(0, SeekOrigin::Start);
  return lastError_ == ErrNone ? size : 0;
}

int32_t CFileDisk::Seek(int32_t offset, SeekOrigin origin) {
  if (!Begin(file_ != nullptr)) return 0;
  // The seek would flush too, and a full disk would then look like a bad position.
  if (IsWritable()) Flush();
  // Flush is an operation of its own and has set lastError_ anew.
  if (lastError_ != ErrNone) return 0;

  std::optional<int64_t> position;
  if (const auto from = StdioOrigin(origin); from && SeekStdioFile(file_.get(), offset, *from)) {
    position = TellStdioFile(file_.get());
  }
  // A position of 3 GiB does not fit the 32-bit answer and counts as ErrFileSize.
  if (position && *position <= INT32_MAX) return static_cast<int32_t>(*position);
  Record(ErrFileSize);
  return 0;
}

bool CFileDisk::Begin(bool allowed) {
  Record(allowed ? ErrNone : ErrInvalidParameter);
  return allowed;
}

void CFileDisk::Record(BErrorCode code) {
  lastError_ = code;
  // Success resets lastError_ but never firstError_.
  if (firstError_ == ErrNone) firstError_ = code;
}

}  // namespace stratify
