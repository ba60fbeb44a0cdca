/*
 * Each cursor is only a position and a count of bytes left, and copies share the one file. Peek is
 * therefore the single place that touches the file, and it seeks before it reads, so that cursors
 * can take turns in any order. Read goes through Slice and Skip, which check the bound before a
 * buffer is allocated. The file must outlive its cursors.
 */
#include "psd/file_section.h"

#include <algorithm>

#include "common/byte_reader.h"

namespace stratify {

FileSection::FileSection(CFileDisk& file) : file_(&file), position_(file.Position()) {
  ThrowIfError(file.LastError());
  const uint32_t size = file.GetSize();
  ThrowIfError(file.LastError());
  if (size > position_) remaining_ = size - position_;
}

void FileSection::Skip(uint64_t count) {
  // Compared in 64 bits, before the casts below narrow the count.
  if (count > remaining_) throw CBException(overrun_);
  position_ += static_cast<uint32_t>(count);
  remaining_ -= static_cast<uint32_t>(count);
}

FileSection FileSection::Slice(uint64_t count) {
  FileSection slice = *this;
  Skip(count);
  slice.remaining_ = static_cast<uint32_t>(count);
  slice.overrun_ = ErrInvalidPsd;
  return slice;
}

std::vector<uint8_t> FileSection::Read(uint64_t count) {
  const FileSection slice = Slice(count);
  return slice.Peek(slice.remaining_);
}

uint16_t FileSection::U16() { return ByteReader(Read(sizeof(uint16_t))).U16(); }

uint32_t FileSection::U32() { return ByteReader(Read(sizeof(uint32_t))).U32(); }

bool FileSection::StartsWith(std::string_view key) const {
  return AsText(Peek(static_cast<uint32_t>(key.size()))) == key;
}

std::vector<uint8_t> FileSection::Peek(uint32_t count) const {
  // Near the end StartsWith thus compares a shorter text and answers false instead of throwing.
  count = std::min(count, remaining_);
  std::vector<uint8_t> bytes(count);
  if (count == 0) return bytes;
  file_->Seek(static_cast<int32_t>(position_), SeekOrigin::Start);
  ThrowIfError(file_->LastError());
  if (file_->Read(bytes.data(), count, kMustFill) != count) throw CBException(ErrFileRead);
  return bytes;
}

FileSection SkipLengthBlock(FileSection& section) { return section.Slice(section.U32()); }

std::vector<uint8_t> ReadLengthBlock(FileSection& section) { return section.Read(section.U32()); }

}  // namespace stratify
