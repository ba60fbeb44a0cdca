#pragma once

// Fields that stand in a stream before what they describe, and are filled in afterwards. Failures
// are the stream's to report.

#include <cstdint>

#include "common/file.h"

namespace stratify {

// Runs `write` with the stream at `position`, and comes back.
template <typename Write>
void WriteAt(vcFile& file, int32_t position, Write&& write) {
  const int32_t end = file.Position();
  file.Seek(position, SeekOrigin::Start);
  write();
  file.Seek(end, SeekOrigin::Start);
}

// Writes a big-endian 32-bit length, then whatever `writeContent` writes, then zeros up to a
// multiple of `alignment` bytes. The length counts the content and the zeros.
template <typename WriteContent>
void WriteWithLength(vcFile& file, WriteContent&& writeContent, uint32_t alignment = 1) {
  const int32_t field = file.Position();
  file.WriteInt32(0, kBigEndian);
  writeContent();
  const auto size = static_cast<uint32_t>(file.Position() - field) - uint32_t{sizeof(uint32_t)};
  const uint32_t filler = (alignment - size % alignment) % alignment;
  file.WriteZeros(filler);
  WriteAt(file, field, [&] { file.WriteInt32(size + filler, kBigEndian); });
}

}  // namespace stratify
