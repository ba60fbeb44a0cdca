#pragma once

// The streams that the host hands to the filter. The filter reads and writes in small pieces and
// asks for the position often, so a call reaches the system only when a large buffer has run out.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/com.h"
#include "platform/files.h"

namespace stratify {

// A stream that goes one way. It belongs to whoever made it, not to its references, and has to
// outlive them.
class FileStream : public PlainStream {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  HRESULT STDMETHODCALLTYPE Read(void*, ULONG, ULONG* read) override { return Refuse(read); }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
    return Refuse(written);
  }
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin,
                                 ULARGE_INTEGER* position) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* statistics, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 protected:
  explicit FileStream(DWORD access) : access_(access) {}

  int64_t position_ = 0;
  int64_t size_ = 0;

 private:
  static HRESULT Refuse(ULONG* count);

  DWORD access_;
};

// Reports read access alone.
class InputStream final : public FileStream {
 public:
  // Throws Failure when the file cannot be read.
  explicit InputStream(const std::u16string& path);

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override;

 private:
  bool MoveWindow();

  StdioFile file_;
  std::vector<uint8_t> window_;  // The file's bytes from windowStart_ to windowEnd_.
  int64_t windowStart_ = 0;
  int64_t windowEnd_ = 0;
};

class OutputStream final : public FileStream {
 public:
  // Takes a new, empty file.
  explicit OutputStream(StdioFile file);

  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override;

  // Whether all that was ever written has reached the file. Nothing is written after it.
  [[nodiscard]] bool Close();

 private:
  std::vector<char> buffer_;  // In use until file_ is closed.
  StdioFile file_;
  int64_t filePosition_ = 0;
  bool failed_ = false;
};

}  // namespace stratify
