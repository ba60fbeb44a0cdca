/*
 * Buffers a COM stream that has a single position for reading and writing. The get and put blocks
 * therefore take turns: pending output is written before a block is read, and unread input is
 * given back by seeking before output is buffered. Synchronise brings the stream to the logical
 * position, which Close, SeekStream and Fill rely on. SetPendingOutput sets the put area anew
 * whenever the stream, the held input or the pending count changes, and so decides whether the
 * next write goes through overflow.
 */
#include "native/costreambuf.h"

#include <algorithm>
#include <cstring>

namespace stratify {
namespace {

HRESULT Seek(IStream& stream, int64_t offset, DWORD origin, ULARGE_INTEGER* position = nullptr) {
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  return stream.Seek(distance, origin, position);
}

}  // namespace

costreambuf::costreambuf(IStream* stream) { Attach(stream); }

HRESULT costreambuf::Attach(IStream* stream) {
  if (stream_) return STG_E_INVALIDFUNCTION;
  stream_ = ComPtr<IStream>::Adopt(stream);
  DropInput();
  // Has to follow the two lines above, since the room depends on the stream and on held input.
  SetPendingOutput(0);
  return S_OK;
}

HRESULT costreambuf::CopyFrom(const costreambuf& other) {
  if (&other == this) return S_OK;
  Close();
  if (!other.stream_) return S_OK;
  ComPtr<IStream> clone;
  if (const HRESULT result = other.stream_->Clone(clone.Put()); FAILED(result)) return result;
  // Set after Close, which clears both.
  storage_ = other.storage_;
  append_ = other.append_;
  return Attach(clone.Detach());
}

costreambuf& costreambuf::Assign(const costreambuf& other) {
  CopyFrom(other);
  return *this;
}

HRESULT costreambuf::Close() {
  if (!stream_) return STG_E_INVALIDFUNCTION;
  const HRESULT result = Synchronise();
  stream_.Reset();
  storage_.Reset();
  append_ = false;
  DropInput();
  SetPendingOutput(0);
  return result;
}

HRESULT costreambuf::GetOpenMode(OpenMode& mode, ShareMode* share) const {
  if (!stream_) return STG_E_INVALIDFUNCTION;
  STATSTG statistics{};
  if (const HRESULT result = stream_->Stat(&statistics, STATFLAG_NONAME); FAILED(result)) {
    return result;
  }
  return StgmToMode(statistics.grfMode, mode, share) ? S_OK : STG_E_INVALIDFLAG;
}

HRESULT costreambuf::SetSize(uint64_t size) {
  if (!stream_) return STG_E_INVALIDFUNCTION;
  ULARGE_INTEGER newSize{};
  newSize.QuadPart = size;
  return stream_->SetSize(newSize);
}

// The put area ends one byte before the block does: that byte is for the character that overflows
// it. Without a stream there is no room at all, so that every write fails; while bytes read ahead
// are held there is none either, so that the first write gives them back.
void costreambuf::SetPendingOutput(size_t count) {
  // With a stream and no held input, a count of 0 gives 511 bytes of room. A count of 512 gives
  // 512, all of it taken, so the next character overflows.
  const size_t room = stream_ && !HoldsInput() ? std::max(count, kBlockSize - 1) : count;
  setp(putBlock_.data(), putBlock_.data() + room);
  pbump(static_cast<int>(count));
}

HRESULT costreambuf::PutChar(int_type c) {
  if (!stream_) return STG_E_INVALIDFUNCTION;
  if (c == traits_type::eof()) return S_OK;
  if (const HRESULT result = GiveBackInput(); FAILED(result)) return result;
  // All 512 bytes are taken, the spare one included. A flush that succeeds takes at least one
  // byte, which makes room for `c`.
  if (PendingOutput() == kBlockSize) {  // The last block was refused.
    if (const HRESULT result = FlushBuffers(); FAILED(result)) return result;
  }
  putBlock_[PendingOutput()] = traits_type::to_char_type(c);
  SetPendingOutput(PendingOutput() + 1);
  const HRESULT result = FlushBuffers();
  return FAILED(result) ? result : S_OK;
}

HRESULT costreambuf::Fill(int_type& next) {
  if (!stream_) return STG_E_INVALIDFUNCTION;
  next = traits_type::eof();
  HRESULT result = S_OK;
  if (gptr() == egptr()) {
    // Output goes out first, so that the read starts where the writing stopped.
    if (result = Synchronise(); FAILED(result)) return result;
    ULONG count = 0;
    if (result = stream_->Read(getBlock_.data(), kBlockSize, &count); FAILED(result)) return result;
    // A count above the block's size would put the end of the get area outside the block.
    if (count > kBlockSize) return STG_E_READFAULT;
    // End of file is a success code, with `next` still eof.
    if (count == 0) return S_FALSE;
    setg(getBlock_.data(), getBlock_.data(), getBlock_.data() + count);
    // Now that input is held this closes the put area, so the next write reaches overflow.
    SetPendingOutput(0);
  }
  next = traits_type::to_int_type(*gptr());
  return result;
}

HRESULT costreambuf::WritePendingOutput() {
  // Sought before each write, as the stream may have been moved since the last one.
  if (append_) {
    if (const HRESULT result = Seek(*stream_, 0, STREAM_SEEK_END); FAILED(result)) return result;
  }
  const size_t pending = PendingOutput();
  ULONG written = 0;
  const HRESULT result = stream_->Write(putBlock_.data(), pending, &written);
  // Taking nothing counts as a failure even when the stream reports success; otherwise Synchronise
  // would loop forever.
  if (written == 0 || written > pending) return FAILED(result) ? result : STG_E_WRITEFAULT;
  // If 200 of 512 bytes were taken, the other 312 move to the front and stay pending.
  std::memmove(putBlock_.data(), putBlock_.data() + written, pending - written);
  SetPendingOutput(pending - written);
  return result;
}

HRESULT costreambuf::FlushBuffers() {
  if (!stream_) return STG_E_INVALIDFUNCTION;
  HRESULT result = S_OK;
  if (PendingOutput() > 0) {
    result = WritePendingOutput();
    // A partial write ends here as a success with output still pending; Synchronise calls again
    // for the rest.
    if (FAILED(result) || PendingOutput() > 0) return result;
  }
  return GiveBackInput();
}

HRESULT costreambuf::GiveBackInput() {
  if (!HoldsInput()) return S_OK;
  // The difference is negative: with 512 bytes read and 100 consumed, the stream moves back by
  // 412.
  const HRESULT result = Seek(*stream_, gptr() - egptr(), STREAM_SEEK_CUR);
  if (FAILED(result)) return result;
  DropInput();
  // Opens the put area again, which was closed while input was held.
  SetPendingOutput(PendingOutput());
  return result;
}

HRESULT costreambuf::Synchronise() {
  HRESULT result;
  do {
    result = FlushBuffers();
  } while (SUCCEEDED(result) && PendingOutput() > 0);
  return result;
}

HRESULT costreambuf::SeekStream(int64_t offset, std::ios::seekdir origin, uint32_t* position,
                                std::ios::openmode which) {
  if (!stream_) return STG_E_INVALIDFUNCTION;
  if (!(which & (std::ios::in | std::ios::out))) return STG_E_INVALIDFLAG;
  // Makes an offset from the current position count from what the caller has consumed: after 100
  // of 512 bytes read ahead, an offset of 0 from there answers 100.
  if (const HRESULT result = Synchronise(); FAILED(result)) return result;

  DWORD from = STREAM_SEEK_SET;
  if (origin == std::ios::cur) {
    from = STREAM_SEEK_CUR;
  } else if (origin == std::ios::end) {
    from = STREAM_SEEK_END;
  } else if (origin != std::ios::beg) {
    return STG_E_INVALIDFLAG;
  }
  ULARGE_INTEGER reached{};
  const HRESULT result = Seek(*stream_, offset, from, &reached);
  if (FAILED(result)) return result;
  if (reached.QuadPart > UINT32_MAX) return E_NOTIMPL;
  if (position) *position = static_cast<uint32_t>(reached.QuadPart);
  return result;
}

costreambuf::int_type costreambuf::underflow() {
  int_type next = traits_type::eof();
  // A failed read and the end of the file look the same to the caller: `next` is eof in both
  // cases.
  Fill(next);
  return next;
}

costreambuf::int_type costreambuf::overflow(int_type c) {
  if (HoldsInput() && c != traits_type::eof()) {
    // With the read-ahead given back the put area opens, and takes `c` without a write of its own.
    if (FAILED(GiveBackInput())) return traits_type::eof();
    sputc(traits_type::to_char_type(c));
    return 0;
  }
  // Any value but eof means success, so 0 serves for every character. An eof argument writes
  // nothing and succeeds while a stream is attached.
  return SUCCEEDED(PutChar(c)) ? 0 : traits_type::eof();
}

int costreambuf::sync() { return SUCCEEDED(Synchronise()) ? 0 : -1; }

costreambuf::pos_type costreambuf::seekoff(off_type offset, std::ios::seekdir origin,
                                           std::ios::openmode which) {
  uint32_t position = 0;
  return SUCCEEDED(SeekStream(offset, origin, &position, which)) ? off_type{position} : -1;
}

costreambuf::pos_type costreambuf::seekpos(pos_type position, std::ios::openmode which) {
  return seekoff(position, std::ios::beg, which);
}

}  // namespace stratify
