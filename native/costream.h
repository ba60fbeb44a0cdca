#pragma once

#include <cstdint>
#include <istream>
#include <string_view>

#include "native/costreambuf.h"

namespace stratify {

// A standard stream over a COM stream. Its own operations are those of its costreambuf, and one
// that fails also sets the fail bit.
class costream : public std::iostream {
 public:
  explicit costream(IStream* stream = nullptr) : std::iostream(nullptr), buffer_(stream) {
    rdbuf(&buffer_);
  }

  bool IsOpen() const { return buffer_.IsOpen(); }
  IStream* GetStream() const { return buffer_.GetStream(); }
  costreambuf& GetBuffer() { return buffer_; }

  bool GetOpenMode(OpenMode& mode, ShareMode* share = nullptr) const {
    return SUCCEEDED(buffer_.GetOpenMode(mode, share));
  }

  // The costreambuf keeps its own blocks all the same. Null when the stream is open.
  std::streambuf* SetBuffer(char* block, std::streamsize size) {
    if (!IsOpen()) return buffer_.pubsetbuf(block, size);
    SetError(STG_E_INVALIDFUNCTION);
    return nullptr;
  }

  HRESULT SetSize(uint64_t size) { return Check(buffer_.SetSize(size)); }
  HRESULT Attach(IStream* stream) { return Check(buffer_.Attach(stream)); }

  HRESULT Open(std::string_view name, OpenMode mode, ShareMode share) {
    return Check(buffer_.OpenFile(name, mode, share));
  }

  HRESULT OpenInStorage(IStorage* storage, std::string_view name, OpenMode mode, ShareMode share) {
    return Check(buffer_.OpenInStorage(storage, name, mode, share));
  }

  // Success clears the state.
  HRESULT Close() {
    const HRESULT result = buffer_.Close();
    if (SUCCEEDED(result)) clear();
    return Check(result);
  }

  void SetError(HRESULT) { setstate(failbit); }

 private:
  HRESULT Check(HRESULT result) {
    if (FAILED(result)) SetError(result);
    return result;
  }

  costreambuf buffer_;
};

}  // namespace stratify
