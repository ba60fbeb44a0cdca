/*
 * Keeps a stream in one block of memory, either its own, which can grow, or a caller's, which
 * cannot. size_ counts the bytes with content and capacity_ the room for them, while position_ may
 * lie beyond size_. Write and Seek make room through Grow, and Reallocate does the allocating for
 * it and for Reserve. Failures are thrown as CBException, except that Attach throws bare codes.
 */
#include "common/file_memory.h"

#include <algorithm>
#include <utility>

namespace stratify {
namespace {

constexpr uint64_t kGrowthStep = 1 << 20;
constexpr uint64_t kMaxSize = INT32_MAX;

void Require(bool condition, BErrorCode otherwise) {
  if (!condition) throw CBException(otherwise);
}

}  // namespace

void CFileMemory::Attach(const uint8_t* data, size_t size) {
  if (mode_ != OpenMode::Closed) throw ErrInvalidState;
  if (!data || size == 0 || size > kMaxSize) throw ErrInvalidParameter;
  Remove();
  attached_ = true;
  data_ = data;
  size_ = capacity_ = static_cast<uint32_t>(size);
}

void CFileMemory::Attach(uint8_t* data, size_t size) {
  Attach(static_cast<const uint8_t*>(data), size);
  writableData_ = data;
}

HeapBlock CFileMemory::Detach() {
  Close();
  // The size is cleared too, so a caller who needs it must ask before detaching.
  data_ = writableData_ = nullptr;
  size_ = capacity_ = 0;
  return std::move(owned_);
}

void CFileMemory::Open(OpenMode mode) {
  Require(mode_ == OpenMode::Closed, ErrInvalidState);
  position_ = 0;
  mode_ = mode;
}

void CFileMemory::Write(const void* data, uint32_t length) {
  Require(mode_ == OpenMode::ReadWrite || mode_ == OpenMode::Create, ErrInvalidState);
  // Read-only attached data fails here, as writableData_ does not point to it. Both null is fine:
  // Grow then allocates the first block.
  Require(data_ == writableData_, ErrInvalidState);
  Grow(uint64_t{position_} + length);
  // A seek past the end leaves a gap of stale bytes. With size 10 and position 16, bytes 10 to 15
  // become zero.
  if (position_ > size_) std::fill(writableData_ + size_, writableData_ + position_, 0);
  std::copy_n(static_cast<const uint8_t*>(data), length, writableData_ + position_);
  position_ += length;
  size_ = std::max(size_, position_);
}

uint32_t CFileMemory::Read(void* buffer, uint32_t length, bool mustFill) {
  Require(mode_ == OpenMode::Read || mode_ == OpenMode::ReadWrite, ErrInvalidState);
  Require(data_, ErrOutOfMemory);
  const uint32_t count = position_ < size_ ? std::min(length, size_ - position_) : 0;
  std::copy_n(data_ + position_, count, static_cast<uint8_t*>(buffer));
  position_ += count;
  // Checked last, so a read that falls short has already delivered its bytes and moved the
  // position.
  Require(!mustFill || count == length, ErrFileRead);
  return count;
}

void CFileMemory::Close() {
  position_ = 0;
  mode_ = OpenMode::Closed;
}

bool CFileMemory::IsEOF() {
  Require(mode_ == OpenMode::Read, ErrInvalidState);
  Require(data_, ErrOutOfMemory);
  return position_ >= size_;
}

int32_t CFileMemory::GetSize() {
  Require(mode_ != OpenMode::Closed, ErrInvalidState);
  return static_cast<int32_t>(size_);
}

int32_t CFileMemory::Seek(int32_t offset, SeekOrigin origin) {
  Require(mode_ != OpenMode::Closed, ErrInvalidState);
  // Stays -1, and so is refused, for an offset beyond the end when seeking from there.
  int64_t target = -1;
  if (origin == SeekOrigin::Start) target = offset;
  if (origin == SeekOrigin::Current) target = int64_t{position_} + offset;
  if (origin == SeekOrigin::End && offset <= 0) target = int64_t{size_} + offset;
  Require(target >= 0, ErrFileSize);
  // Makes room but leaves size_ alone. It also refuses targets above kMaxSize, so the cast below
  // cannot overflow.
  Grow(target);
  position_ = static_cast<uint32_t>(target);
  return static_cast<int32_t>(position_);
}

void CFileMemory::Reserve(uint64_t size) {
  if (size <= capacity_) return;
  if (size_ == 0 && !attached_) {
    // With no content to keep, freeing first spares realloc from copying the old block or holding
    // both at once.
    owned_.reset();
    data_ = writableData_ = nullptr;
    capacity_ = 0;
  }
  Reallocate(size);
}

void CFileMemory::Grow(uint64_t end) {
  if (end <= capacity_) return;
  // Growing by a share of the size keeps the copying linear where the heap has to move the block.
  const uint64_t wanted = std::max<uint64_t>(end, capacity_ + capacity_ / 4);
  // A full 8 MiB block that needs one byte more wants 10 MiB and gets 11. An `end` above the limit
  // is passed on as it is, for Reallocate to refuse.
  Reallocate(end > kMaxSize ? end : std::min((wanted / kGrowthStep + 1) * kGrowthStep, kMaxSize));
}

void CFileMemory::Reallocate(uint64_t capacity) {
  Require(!attached_ && capacity <= kMaxSize, ErrOutOfMemory);
  auto* grown = static_cast<uint8_t*>(std::realloc(owned_.get(), capacity));
  // On failure realloc leaves the old block alone, and owned_ still holds it. On success the old
  // pointer is dead and must be released, not freed again.
  Require(grown, ErrOutOfMemory);
  (void)owned_.release();
  owned_.reset(grown);
  data_ = writableData_ = grown;
  capacity_ = static_cast<uint32_t>(capacity);
}

}  // namespace stratify
