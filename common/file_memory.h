#pragma once

#include <cstddef>
#include <span>

#include "common/errors.h"
#include "common/file.h"
#include "common/heap_block.h"

namespace stratify {

// A stream in a buffer of its own that grows, or in a caller's that does not. It throws a
// CBException: ErrInvalidState in the wrong mode, ErrOutOfMemory without buffer or room,
// ErrFileRead for a read that must fill and cannot, ErrFileSize for a bad seek.
class CFileMemory : public vcFile {
 public:
  explicit CFileMemory(OpenMode mode = OpenMode::Closed) : mode_(mode) {}

  // Makes the caller's bytes, which must outlive their use, the data of this closed stream. Const
  // ones can only be read. Throws a bare BErrorCode when the stream is open or there are no bytes.
  void Attach(const uint8_t* data, size_t size);
  void Attach(uint8_t* data, size_t size);

  // Hands over the stream's own buffer and leaves it closed and empty.
  HeapBlock Detach();

  // Forgets the data, and keeps the mode and the buffer.
  void Clear() { size_ = position_ = 0; }

  // Makes room for `size` bytes in all, no more, so that writing them needs no growth. An empty
  // stream lets its buffer go first. Throws ErrOutOfMemory when the room cannot be had.
  void Reserve(uint64_t size);

  // All the data, until the next write.
  std::span<const uint8_t> Contents() const { return {data_, size_}; }

  // Keeps the data, in every mode.
  void Open(OpenMode mode) override;
  void Write(const void* data, uint32_t length) override;
  void Flush() override {}
  uint32_t Read(void* buffer, uint32_t length, bool mustFill) override;
  void Close() override;
  void Remove() override { Detach(); }
  bool IsEOF() override;
  int32_t GetSize() override;
  int32_t Seek(int32_t offset, SeekOrigin origin) override;
  const char* GetName() const override { return ""; }

 private:
  void Grow(uint64_t end);
  void Reallocate(uint64_t capacity);

  bool attached_ = false;
  HeapBlock owned_;
  const uint8_t* data_ = nullptr;
  uint8_t* writableData_ = nullptr;  // The same bytes, unless they are const.
  uint32_t size_ = 0;
  uint32_t position_ = 0;
  uint32_t capacity_ = 0;
  OpenMode mode_;
};

}  // namespace stratify
