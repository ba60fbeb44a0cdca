#pragma once

// The times and attributes of files, in the forms that Windows gives them.

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace stratify {

// In steps of 100 nanoseconds since 1 January 1601, UTC.
using FileTime = uint64_t;

inline constexpr int64_t kFileTimeStepsPerSecond = 10'000'000;
inline constexpr int64_t kSecondsFrom1601To1970 = 11'644'473'600;

constexpr FileTime UnixTimeToFileTime(int64_t seconds) {
  return (seconds + kSecondsFrom1601To1970) * kFileTimeStepsPerSecond;
}

// As mktime, in 64 bits everywhere.
int64_t LocalTimeToUnixTime(std::tm local) noexcept;

struct FileTimes {
  FileTime access = 0;
  FileTime creation = 0;
  FileTime modification = 0;

  bool operator==(const FileTimes&) const = default;
};

// `file` has been flushed. Linux keeps the creation time to itself.
bool SetStdioFileTimes(std::FILE* file, const FileTimes& times) noexcept;

inline constexpr uint32_t kAttributeReadOnly = 0x01;
inline constexpr uint32_t kAttributeHidden = 0x02;
inline constexpr uint32_t kAttributeSystem = 0x04;
inline constexpr uint32_t kAttributeDirectory = 0x10;
inline constexpr uint32_t kAttributeArchive = 0x20;

// For a new file. Linux knows only the first of them.
bool ApplyFileAttributes(const std::u16string& path, uint32_t attributes);

}  // namespace stratify
