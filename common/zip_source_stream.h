#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <variant>

#include "common/zip_result.h"
#include "platform/files.h"

namespace stratify {

// Where an archive is: in an open file from its position on, in the file of a name in the ANSI code
// page, or in memory. An open file and memory stay the caller's and must outlive their use.
using ZipSource = std::variant<std::FILE*, std::string, std::span<const uint8_t>>;

// The bytes of an archive, as minizip wants them. Only Open can throw.
class ZipSourceStream {
 public:
  // What Seek answers when it fails.
  static constexpr int kBadOrigin = 19;
  static constexpr int kCannotSeek = 29;

  // For a new stream.
  ZipResult Open(const ZipSource& source);

  bool CanSeek() const { return canSeek_; }

  // Whether reading a file has failed.
  bool HasError() const { return hasError_; }

  uint64_t Tell() const;

  // As fseek. Nothing can be read at a position outside the data.
  int Seek(int64_t offset, int origin);

  // Answers the number of bytes delivered.
  size_t Read(std::span<uint8_t> buffer);

 private:
  StdioFile ownedFile_;
  std::FILE* file_ = nullptr;  // Null for memory.
  uint64_t baseOffset_ = 0;
  bool canSeek_ = true;
  bool hasError_ = false;

  std::span<const uint8_t> block_;
  uint64_t position_ = 0;
};

}  // namespace stratify
