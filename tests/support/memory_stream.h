#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/com.h"
#include "tests/support/bytes.h"

namespace stratify {

// A COM stream in memory, for a test to keep on its stack: the last Release does not destroy it.
// It never throws; when it cannot allocate, the call answers E_OUTOFMEMORY.
class MemoryStream : public PlainStream {
 public:
  // A call that moves at most `bytes` bytes and answers `result`.
  struct Fault {
    HRESULT result = E_FAIL;
    ULONG bytes = 0;
  };

  explicit MemoryStream(Bytes contents = {}, DWORD mode = STGM_READ)
      : contents(std::move(contents)), mode(mode) {}

  Bytes contents;
  DWORD mode;  // What Stat reports. Writes succeed whatever it is.
  uint64_t position = 0;
  ULONG references = 1;

  // The size that each call asked for.
  std::vector<ULONG> readSizes;
  std::vector<ULONG> writeSizes;

  // By the number of the call, counted from 1: `writeFaults[2] = {}` fails the second write, and
  // `writeFaults[2] = {S_OK, 10}` makes it take ten bytes only.
  std::map<size_t, Fault> readFaults;
  std::map<size_t, Fault> writeFaults;

  // A write takes what fits below this size, and answers STG_E_MEDIUMFULL when that is not all.
  std::optional<size_t> sizeLimit;

  bool seekable = true;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override;
  HRESULT STDMETHODCALLTYPE Write(const void* data, ULONG size, ULONG* written) override;
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER offset, DWORD origin,
                                 ULARGE_INTEGER* reached) override;
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* statistics, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }
};

}  // namespace stratify
