/*
 * Keeps a file in memory, writing to a handle block that grows or reading from the caller's bytes.
 * Open picks one of the two, and Read and Write each refuse the other kind. Both share position_,
 * which stays between 0 and size_, so size_ - position_ cannot wrap.
 */
#include "native/mem_file.h"

#include <algorithm>

namespace stratify {

QDMemFile::~QDMemFile() {
  // A file left open is reported, but its block is released all the same.
  Require(!open_, NativeMemFileLeftOpen);
  QDMemFile::Close();
}

bool QDMemFile::Require(bool condition, NativeError id) {
  if (!condition) ReportError(id);
  return condition;
}

bool QDMemFile::Open(const uint8_t* data, uint32_t size, bool growable) {
  Close();
  growable_ = growable;
  if (growable) {
    if (size == 0) size = kGrowthStep;
    handle_ = ClaimBlock(size);
    open_ = Require(handle_ != kNoBlock, NativeMemFileNoHandle);
  } else {
    callersData_ = data;
    open_ = Require(data, NativeMemFileNoBlock) && Require(size > 0, NativeMemFileEmptyBlock);
  }
  size_ = open_ ? size : 0;
  position_ = 0;
  return open_;
}

// The handle is reset as it is released, so a second Close cannot release the same block again.
void QDMemFile::Close() {
  open_ = false;
  ReleaseBlock(std::exchange(handle_, kNoBlock));
}

bool QDMemFile::GetBlock(std::span<uint8_t>& block) {
  block = DescribeBlock(handle_);
  return Require(!block.empty(), NativeMemFileNoHandle);
}

bool QDMemFile::Grow(uint32_t steps) {
  // The limit keeps the product within int32_t: at most 2097151 steps of 1024 bytes.
  if (steps > INT32_MAX / kGrowthStep || !GrowBlock(handle_, steps * kGrowthStep)) {
    open_ = false;
    ReportError(NativeMemFileNoHandle);
    return false;
  }
  size_ += steps * kGrowthStep;
  return true;
}

QDFile& QDMemFile::Seek(int64_t offset, Origin origin) {
  offset = std::clamp(offset, INT64_MIN / 2, INT64_MAX / 2);  // So that no sum overflows.
  if (origin == Origin::Current) offset += position_;
  // With 1000 bytes, an offset of 100 gives 900, and one of 1500 stops at 0.
  if (origin == Origin::End) offset = std::max<int64_t>(size_ - offset, 0);
  return SeekWrite(offset);
}

QDFile& QDMemFile::SeekWrite(int64_t position) {
  if (Require(open_, NativeMemFileNotOpen) &&
      Require(position >= 0 && position <= size_, NativeMemFileSeekPastEnd)) {
    position_ = static_cast<uint32_t>(position);
  }
  return *this;
}

// A short read still delivers the bytes that are left, moves to the end and then reports the
// error; the rest of `buffer` is untouched.
QDFile& QDMemFile::Read(std::span<uint8_t> buffer) {
  if (Require(open_, NativeMemFileNotOpen) && Require(!growable_, NativeMemFileNotReadable)) {
    const size_t count = std::min<size_t>(buffer.size(), size_ - position_);
    std::copy_n(callersData_ + position_, count, buffer.data());
    position_ += count;
    bytesRead_ += count;
    Require(count == buffer.size(), NativeMemFileReadPastEnd);
  }
  return *this;
}

QDFile& QDMemFile::Write(std::span<const uint8_t> data) {
  if (!Require(open_, NativeMemFileNotOpen) || !Require(growable_, NativeMemFileNotWritable)) {
    return *this;
  }
  if (const size_t room = size_ - position_; data.size() > room) {
    // Rounds up to whole steps: 1100 bytes with room for 24 need 1076 more, so 1075 / 1024 + 1 = 2
    // steps.
    const size_t steps = (data.size() - room - 1) / kGrowthStep + 1;
    // The cap stops the count from wrapping to a small one that Grow would accept. When Grow
    // fails, the part that fits is still written, though the file is no longer open.
    if (!Grow(std::min<size_t>(steps, UINT32_MAX))) data = data.first(room);
  }
  if (std::span<uint8_t> block; GetBlock(block)) {
    std::ranges::copy(data, block.begin() + position_);
    position_ += data.size();
  }
  return *this;
}

}  // namespace stratify
