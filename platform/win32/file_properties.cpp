/*
 * Converts local time and sets the times and attributes of files through the Windows API and C
 * runtime.
 */
#include "platform/file_properties.h"

#include <io.h>
#include <windows.h>

#include <bit>

#include "platform/win32/wide.h"

namespace stratify {

// _mktime64 normalises the structure it is given, so it works on a copy. A time it cannot
// represent gives -1.
int64_t LocalTimeToUnixTime(std::tm local) noexcept { return _mktime64(&local); }

bool SetStdioFileTimes(std::FILE* file, const FileTimes& times) noexcept {
  const auto creation = std::bit_cast<FILETIME>(times.creation);
  const auto access = std::bit_cast<FILETIME>(times.access);
  const auto modification = std::bit_cast<FILETIME>(times.modification);
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  return SetFileTime(handle, &creation, &access, &modification);
}

bool ApplyFileAttributes(const std::u16string& path, uint32_t attributes) {
  // Windows expresses the absence of attributes as FILE_ATTRIBUTE_NORMAL, so zero is turned into
  // that.
  return SetFileAttributesW(AsWide(path.c_str()), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
}

}  // namespace stratify
