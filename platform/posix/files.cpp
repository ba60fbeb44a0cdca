#include "platform/files.h"

#include <unistd.h>

#include "platform/unicode.h"

namespace stratify {

StdioFile OpenStdioFile(const std::u16string& path, const char* mode) {
  return StdioFile(std::fopen(Utf16ToUtf8(path).c_str(), mode));
}

bool SeekStdioFile(std::FILE* file, int64_t offset, int origin) noexcept {
  return fseeko(file, offset, origin) == 0;
}

std::optional<int64_t> TellStdioFile(std::FILE* file) noexcept {
  const int64_t position = ftello(file);
  if (position < 0) return std::nullopt;
  return position;
}

bool RemoveFile(const std::u16string& path) { return unlink(Utf16ToUtf8(path).c_str()) == 0; }

std::u16string_view FileNameOf(std::u16string_view path) noexcept {
  return path.substr(path.rfind(u'/') + 1);
}

bool IsDosDeviceName(const char*) noexcept { return false; }

}  // namespace stratify
