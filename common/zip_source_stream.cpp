#include "common/zip_source_stream.h"

#include <algorithm>

#include "platform/code_page.h"

namespace stratify {

ZipResult ZipSourceStream::Open(const ZipSource& source) {
  if (const auto* block = std::get_if<std::span<const uint8_t>>(&source)) {
    block_ = *block;
    return ZipResult::Ok;
  }
  if (const auto* name = std::get_if<std::string>(&source)) {
    ownedFile_ = OpenStdioFile(AnsiToUtf16(*name), "rb");
    file_ = ownedFile_.get();
    if (!file_) return ZipResult::CannotOpen;
  } else {
    file_ = std::get<std::FILE*>(source);
    if (!file_) return ZipResult::BadArgument;
  }
  const std::optional position = TellStdioFile(file_);
  canSeek_ = position.has_value();
  baseOffset_ = position.value_or(0);
  return ZipResult::Ok;
}

uint64_t ZipSourceStream::Tell() const {
  if (!file_) return position_;
  return TellStdioFile(file_).value_or(baseOffset_) - baseOffset_;
}

// Offsets come from the archive, so the sums are unsigned ones, which may wrap.
int ZipSourceStream::Seek(int64_t offset, int origin) {
  if (!canSeek_) return kCannotSeek;
  if (origin != SEEK_SET && origin != SEEK_CUR && origin != SEEK_END) return kBadOrigin;
  if (file_) {
    if (origin == SEEK_SET) offset = static_cast<int64_t>(baseOffset_ + offset);
    return SeekStdioFile(file_, offset, origin) ? 0 : kCannotSeek;
  }
  if (origin == SEEK_SET) position_ = 0;
  if (origin == SEEK_END) position_ = block_.size();
  position_ += offset;
  return 0;
}

size_t ZipSourceStream::Read(std::span<uint8_t> buffer) {
  if (buffer.empty()) return 0;
  if (file_) {
    const size_t count = std::fread(buffer.data(), 1, buffer.size(), file_);
    if (std::ferror(file_)) hasError_ = true;
    return count;
  }
  if (position_ >= block_.size()) return 0;
  const std::span rest = block_.subspan(static_cast<size_t>(position_));
  const size_t count = std::min(buffer.size(), rest.size());
  std::copy_n(rest.begin(), count, buffer.begin());
  position_ += count;
  return count;
}

}  // namespace stratify
