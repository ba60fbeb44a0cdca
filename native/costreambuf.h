#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <streambuf>
#include <string_view>

#include "native/open_mode.h"
#include "platform/com.h"

namespace stratify {

// A stream buffer over a COM stream, which it reads and writes in blocks. It takes over one
// reference to the stream that it is given. Operations that need a stream answer
// STG_E_INVALIDFUNCTION without one, and pass the stream's own failures on.
class costreambuf : public std::streambuf {
 public:
  static constexpr size_t kBlockSize = 512;

  explicit costreambuf(IStream* stream = nullptr);
  costreambuf(const costreambuf&) = delete;
  costreambuf& operator=(const costreambuf&) = delete;
  ~costreambuf() override { Close(); }

  bool IsOpen() const { return static_cast<bool>(stream_); }
  IStream* GetStream() const { return stream_.Get(); }

  // Fails, and leaves the reference with the caller, when a stream is attached already.
  HRESULT Attach(IStream* stream);

  // Makes a compound file of the flat file `name`, and opens the stream that holds its bytes.
  HRESULT OpenFile(std::string_view name, OpenMode mode, ShareMode share);

  // Opens a stream of `storage`. That is always exclusive, whatever `share` says.
  HRESULT OpenInStorage(IStorage* storage, std::string_view name, OpenMode mode, ShareMode share);

  // Closes, then opens on a clone of the other's stream if it has one.
  HRESULT CopyFrom(const costreambuf& other);
  costreambuf& Assign(const costreambuf& other);

  // Writes what is buffered, and releases the stream whether or not that succeeds.
  HRESULT Close();

  // The mode in the stream's statistics. The share mode need only be valid when it is asked for.
  HRESULT GetOpenMode(OpenMode& mode, ShareMode* share = nullptr) const;

  HRESULT SetSize(uint64_t size);

  // Gives back what was read ahead, stores `c` and offers the block to the stream.
  HRESULT PutChar(int_type c);

  // `next` becomes the next byte, which stays unread, or end of file.
  HRESULT Fill(int_type& next);

  // Offers the buffered output to the stream once, and keeps what is not taken for the next time.
  // When all is taken, gives back what was read ahead.
  HRESULT FlushBuffers();

  // E_NOTIMPL for a position beyond 32 bits.
  HRESULT SeekStream(int64_t offset, std::ios::seekdir origin, uint32_t* position = nullptr,
                     std::ios::openmode which = std::ios::in | std::ios::out);

  // Between open modes and STGM flags; false where there is no equivalent. ModeToStgm also adds to
  // `mode` and `share` what they imply.
  static bool ModeToStgm(OpenMode& mode, ShareMode& share, DWORD& stgm);
  bool StgmToMode(DWORD stgm, OpenMode& mode, ShareMode* share) const;

 protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  int sync() override;
  pos_type seekoff(off_type offset, std::ios::seekdir origin, std::ios::openmode which) override;
  pos_type seekpos(pos_type position, std::ios::openmode which) override;

 private:
  size_t PendingOutput() const { return pptr() - pbase(); }
  bool HoldsInput() const { return gptr() != egptr(); }
  void SetPendingOutput(size_t count);
  void DropInput() { setg(getBlock_.data(), getBlock_.data(), getBlock_.data()); }
  HRESULT WritePendingOutput();

  // Moves the stream back over the bytes read ahead, so that a write lands where the reading
  // stands.
  HRESULT GiveBackInput();

  // Flushes until nothing is buffered, so that the stream stands at the logical position.
  HRESULT Synchronise();

  ComPtr<IStorage> storage_;  // Of a compound file opened here.
  ComPtr<IStream> stream_;
  bool append_ = false;
  std::array<char, kBlockSize> getBlock_{};
  std::array<char, kBlockSize> putBlock_{};
};

}  // namespace stratify
