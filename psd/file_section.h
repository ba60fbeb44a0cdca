#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/file_disk.h"

namespace stratify {

// The most that is read at once where data are only passed through.
inline constexpr uint32_t kReadBufferSize = 102400;

// A cursor over a stretch of an open file, for data that are too large to hold at once. Copies move
// on their own. Asked for more than is left, it throws before it allocates: ErrFileRead at the end
// of the file, ErrInvalidPsd at the end of a slice.
class FileSection {
 public:
  // From the position of `file` to its end.
  explicit FileSection(CFileDisk& file);

  uint32_t Remaining() const { return remaining_; }

  void Skip(uint64_t count);

  // A cursor of its own over the next `count` bytes.
  FileSection Slice(uint64_t count);

  std::vector<uint8_t> Read(uint64_t count);
  uint16_t U16();
  uint32_t U32();

  bool StartsWith(std::string_view key) const;

 private:
  // The next `count` bytes, or as many as are left, without moving on.
  std::vector<uint8_t> Peek(uint32_t count) const;

  CFileDisk* file_;
  uint32_t position_;
  uint32_t remaining_ = 0;
  BErrorCode overrun_ = ErrFileRead;
};

// Moves past a block that begins with its 32-bit length, and answers where its data lie.
FileSection SkipLengthBlock(FileSection& section);

// The data of such a block.
std::vector<uint8_t> ReadLengthBlock(FileSection& section);

}  // namespace stratify
