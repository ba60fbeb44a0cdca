/*
 * Serves COM stream calls from stdio files through large buffers. The base class keeps a logical
 * position and size, and Seek changes that position without touching the file. InputStream reloads
 * its window when a read falls outside it, and OutputStream seeks when the position differs from
 * where the file stands. The owner calls Close after the last write to learn whether the data got
 * through.
 */
#include "host/file_streams.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "host/failure.h"

namespace stratify {
namespace {

constexpr size_t kBufferSize = 256 * 1024;

// Beyond any file, and far enough from overflow for the sum of two.
constexpr int64_t kMaxPosition = int64_t{1} << 61;

}  // namespace

HRESULT FileStream::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = iid == IID_IUnknown || iid == IID_IStream ? static_cast<IStream*>(this) : nullptr;
  return *object ? S_OK : E_NOINTERFACE;
}

HRESULT FileStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* position) {
  if (origin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
  const int64_t bases[] = {0, position_, size_};
  const int64_t base = bases[origin];
  // Comparing by subtraction keeps the sum from overflowing. With a base of 100, an offset of -100
  // reaches 0 and -101 is refused; a position past the end is allowed.
  if (offset.QuadPart < -base || offset.QuadPart > kMaxPosition - base) {
    return STG_E_INVALIDFUNCTION;
  }
  position_ = base + offset.QuadPart;
  if (position) position->QuadPart = position_;
  return S_OK;
}

HRESULT FileStream::Stat(STATSTG* statistics, DWORD) {
  if (!statistics) return STG_E_INVALIDPOINTER;
  *statistics = {};
  statistics->cbSize.QuadPart = size_;
  statistics->grfMode = access_;
  return S_OK;
}

HRESULT FileStream::Refuse(ULONG* count) {
  if (count) *count = 0;
  return STG_E_INVALIDFUNCTION;
}

InputStream::InputStream(const std::u16string& path)
    : FileStream(STGM_READ), file_(OpenStdioFile(path, "rb")), window_(kBufferSize) {
  if (!file_) throw Failure("Cannot open", path);
  if (!SeekStdioFile(file_.get(), 0, SEEK_END)) throw Failure("Cannot read", path);
  size_ = TellStdioFile(file_.get()).value_or(-1);
  // An empty file skips MoveWindow, which would count its zero bytes as a failure.
  if (size_ < 0 || (size_ > 0 && !MoveWindow())) throw Failure("Cannot read", path);
}

HRESULT InputStream::Read(void* buffer, ULONG size, ULONG* read) {
  ULONG done = 0;
  HRESULT result = S_OK;
  while (done < size && position_ < size_) {
    if ((position_ < windowStart_ || position_ >= windowEnd_) && !MoveWindow()) {
      result = STG_E_READFAULT;
      break;
    }
    const size_t count = std::min<int64_t>(size - done, windowEnd_ - position_);
    std::memcpy(static_cast<uint8_t*>(buffer) + done, &window_[position_ - windowStart_], count);
    done += count;
    position_ += count;
  }
  if (read) *read = done;
  return result;
}

bool InputStream::MoveWindow() {
  if (!SeekStdioFile(file_.get(), position_, SEEK_SET)) return false;
  windowStart_ = position_;
  windowEnd_ = position_ + std::fread(window_.data(), 1, window_.size(), file_.get());
  // A short read is fine, as Read comes back for the rest. No bytes at all is a failure, which
  // also keeps that loop from running forever.
  return windowEnd_ > windowStart_;
}

OutputStream::OutputStream(StdioFile file)
    : FileStream(STGM_WRITE), buffer_(kBufferSize), file_(std::move(file)) {
  std::setvbuf(file_.get(), buffer_.data(), _IOFBF, buffer_.size());
}

HRESULT OutputStream::Write(const void* data, ULONG size, ULONG* written) {
  // The first failure sticks: later calls write nothing, and Close still reports it.
  failed_ = failed_ || !file_ ||
            (position_ != filePosition_ && !SeekStdioFile(file_.get(), position_, SEEK_SET)) ||
            (size > 0 && std::fwrite(data, 1, size, file_.get()) != size);
  if (written) *written = failed_ ? 0 : size;
  if (failed_) return STG_E_WRITEFAULT;
  position_ += size;
  filePosition_ = position_;
  size_ = std::max(size_, position_);
  return S_OK;
}

bool OutputStream::Close() {
  // fclose flushes the buffer, so a late write error shows only here. Releasing file_ first keeps
  // its destructor from closing the file again.
  if (file_ && std::fclose(file_.release()) != 0) failed_ = true;
  return !failed_;
}

}  // namespace stratify
