/*
 * Serves a byte vector as an IStream whose single calls a test can script. Read and Write log the
 * size asked for, look up a fault under the number of the call, move the bytes allowed and advance
 * the common position. Bytes moved by a call that answers a failure still count.
 */
#include "tests/support/memory_stream.h"

#include <algorithm>
#include <new>

namespace stratify {
namespace {

using Fault = MemoryStream::Fault;

// Logs a call and answers what it is to do.
Fault PlanCall(std::vector<ULONG>& sizes, const std::map<size_t, Fault>& faults, ULONG size) {
  sizes.push_back(size);
  // The size is already logged, so the first call looks up number 1.
  const auto fault = faults.find(sizes.size());
  if (fault == faults.end()) return {S_OK, size};
  // With a fault of {S_OK, 10}, a call for 64 bytes moves 10.
  return {fault->second.result, std::min(size, fault->second.bytes)};
}

ULONG BytesBefore(uint64_t end, uint64_t position, ULONG most) {
  // Seek may leave the position past the end, and the inner min then gives 0 instead of wrapping:
  // end 100 and position 90 give 10, position 120 gives 0.
  return static_cast<ULONG>(std::min<uint64_t>(most, end - std::min(position, end)));
}

}  // namespace

HRESULT MemoryStream::QueryInterface(REFIID iid, void** object) {
  *object = iid == IID_IUnknown || iid == IID_IStream ? static_cast<IStream*>(this) : nullptr;
  if (!*object) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

HRESULT MemoryStream::Read(void* buffer, ULONG size, ULONG* read) try {
  // Set before anything can throw, so the count is valid with E_OUTOFMEMORY too.
  if (read) *read = 0;
  const Fault call = PlanCall(readSizes, readFaults, size);
  const ULONG count = BytesBefore(contents.size(), position, call.bytes);
  if (count > 0) std::copy_n(&contents[position], count, static_cast<uint8_t*>(buffer));
  position += count;
  if (read) *read = count;
  return call.result;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT MemoryStream::Write(const void* data, ULONG size, ULONG* written) try {
  if (written) *written = 0;
  const Fault call = PlanCall(writeSizes, writeFaults, size);
  const ULONG count = BytesBefore(sizeLimit.value_or(SIZE_MAX), position, call.bytes);
  // A write that begins past the end fills the gap with zeros.
  if (position + count > contents.size()) contents.resize(position + count);
  std::copy_n(static_cast<const uint8_t*>(data), count, contents.data() + position);
  position += count;
  if (written) *written = count;
  // Compared with what the script allowed, not with size, so a scripted short write is not taken
  // for a full medium.
  return count < call.bytes ? STG_E_MEDIUMFULL : call.result;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER offset, DWORD origin, ULARGE_INTEGER* reached) {
  int64_t target = offset.QuadPart;
  if (origin == STREAM_SEEK_CUR) target += position;
  if (origin == STREAM_SEEK_END) target += contents.size();
  if (!seekable || target < 0) return STG_E_INVALIDFUNCTION;
  position = target;
  if (reached) reached->QuadPart = position;
  return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER size) try {
  contents.resize(size.QuadPart);
  return S_OK;
} catch (const std::bad_alloc&) {
  return E_OUTOFMEMORY;
}

HRESULT MemoryStream::Stat(STATSTG* statistics, DWORD) {
  *statistics = {};
  statistics->cbSize.QuadPart = contents.size();
  statistics->grfMode = mode;
  return S_OK;
}

}  // namespace stratify
