#include "platform/file_properties.h"

#include <sys/stat.h>

#include <optional>
#include <utility>

#include "platform/unicode.h"

namespace stratify {
namespace {

// Nothing when the time is beyond what time_t holds, as with 32 bits from 2038 on.
std::optional<timespec> ToTimespec(FileTime time) {
  constexpr int kNanosecondsPerStep = 100;
  const int64_t seconds =
      static_cast<int64_t>(time / kFileTimeStepsPerSecond) - kSecondsFrom1601To1970;
  if (!std::in_range<time_t>(seconds)) return std::nullopt;
  return timespec{static_cast<time_t>(seconds),
                  static_cast<long>(time % kFileTimeStepsPerSecond) * kNanosecondsPerStep};
}

}  // namespace

int64_t LocalTimeToUnixTime(std::tm local) noexcept { return std::mktime(&local); }

bool SetStdioFileTimes(std::FILE* file, const FileTimes& times) noexcept {
  const std::optional<timespec> access = ToTimespec(times.access);
  const std::optional<timespec> modification = ToTimespec(times.modification);
  if (!access || !modification) return false;
  const timespec stamps[] = {*access, *modification};
  return futimens(fileno(file), stamps) == 0;
}

bool ApplyFileAttributes(const std::u16string& path, uint32_t attributes) {
  if (!(attributes & kAttributeReadOnly)) return true;
  const std::string name = Utf16ToUtf8(path);
  struct stat status;
  return stat(name.c_str(), &status) == 0 &&
         chmod(name.c_str(), status.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace stratify
