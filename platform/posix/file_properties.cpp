#include "platform/file_properties.h"

#include <sys/stat.h>

#include "platform/unicode.h"

namespace stratify {
namespace {

timespec ToTimespec(FileTime time) {
  constexpr int kNanosecondsPerStep = 100;
  return {static_cast<time_t>(time / kFileTimeStepsPerSecond) - kSecondsFrom1601To1970,
          static_cast<long>(time % kFileTimeStepsPerSecond) * kNanosecondsPerStep};
}

}  // namespace

int64_t LocalTimeToUnixTime(std::tm local) noexcept { return std::mktime(&local); }

bool SetStdioFileTimes(std::FILE* file, const FileTimes& times) noexcept {
  const timespec stamps[] = {ToTimespec(times.access), ToTimespec(times.modification)};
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
