#include "platform/files.h"

#include <windows.h>

#include <iterator>

#include "platform/unicode.h"
#include "platform/win32/wide.h"

namespace stratify {

StdioFile OpenStdioFile(const std::u16string& path, const char* mode) {
  return StdioFile(_wfopen(AsWide(path.c_str()), AsWide(Utf8ToUtf16(mode).c_str())));
}

bool SeekStdioFile(std::FILE* file, int64_t offset, int origin) noexcept {
  return _fseeki64(file, offset, origin) == 0;
}

std::optional<int64_t> TellStdioFile(std::FILE* file) noexcept {
  const int64_t position = _ftelli64(file);
  if (position < 0) return std::nullopt;
  return position;
}

bool RemoveFile(const std::u16string& path) { return DeleteFileW(AsWide(path.c_str())); }

std::u16string_view FileNameOf(std::u16string_view path) noexcept {
  const bool hasDrive = path.size() >= 2 && path[1] == u':';
  if (hasDrive) path.remove_prefix(2);
  return path.substr(path.find_last_of(u"\\/") + 1);
}

bool IsDosDeviceName(const char* name) noexcept {
  char target[MAX_PATH];
  return QueryDosDeviceA(name, target, std::size(target)) != 0;
}

}  // namespace stratify
