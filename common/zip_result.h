#pragma once

#include <cstdint>

namespace stratify {

enum class ZipResult : uint32_t {
  Ok = 0,
  CannotOpen = 0x200,  // The archive, or the file to extract to.
  WriteFailed = 0x400,
  More = 0x600,  // The member goes on beyond the buffer.
  BadLocalHeader = 0x700,
  ReadFailed = 0x800,
  BadPassword = 0x1000,
  BadArgument = 0x10000,
  NotAnArchiveHandle = 0x80000,
  AlreadyOpen = 0x1000000,
  CannotSeek = 0x2000000,
  Failed = 0x5000000,
};

}  // namespace stratify
