#include "common/zip_item_info.h"

#include <algorithm>

#include "common/byte_reader.h"

namespace stratify {
namespace {

// MS-DOS, Macintosh, NTFS and VFAT.
constexpr uint32_t kSystemsWithDosAttributes[] = {0, 7, 11, 14};
constexpr uint32_t kDosAttributes = kAttributeReadOnly | kAttributeHidden | kAttributeSystem |
                                    kAttributeDirectory | kAttributeArchive;
constexpr uint32_t kUnixDirectory = 0x40000000;
constexpr uint32_t kUnixOwnerMayWrite = 0x00800000;

constexpr std::string_view kExtendedTimestamp = "UT";
constexpr size_t kExtraBlockHeaderSize = 4;

bool HasDrive(std::string_view name) { return name.size() >= 2 && name[1] == ':'; }

FileTime DosTimeToFileTime(uint32_t dateTime) {
  const auto field = [&](int first, int bits) {
    return static_cast<int>(dateTime >> first & ((1u << bits) - 1));
  };
  std::tm local{};
  local.tm_sec = 2 * field(0, 5);
  local.tm_min = field(5, 6);
  local.tm_hour = field(11, 5);
  local.tm_mday = field(16, 5);
  local.tm_mon = field(21, 4) - 1;
  local.tm_year = field(25, 7) + 1980 - 1900;
  local.tm_isdst = -1;
  return UnixTimeToFileTime(LocalTimeToUnixTime(local));
}

void ReadExtendedTimestamp(ByteReader block, FileTimes& times) {
  uint8_t present = block.AtEnd() ? 0 : block.U8();
  for (FileTime* time : {&times.modification, &times.access, &times.creation}) {
    if (present & 1 && block.Remaining() >= sizeof(int32_t)) {
      *time = UnixTimeToFileTime(block.LittleEndian<int32_t>());
    }
    present >>= 1;
  }
}

}  // namespace

bool IsAbsoluteZipName(std::string_view name) {
  return HasDrive(name) || name.find_first_of(kZipSeparators) == 0;
}

std::string_view CleanZipName(std::string_view name) {
  // Each cut may lay bare what calls for another, as in "../C:..".
  for (size_t at = 0; at < name.size();) {
    const size_t end = std::min(name.find_first_of(kZipSeparators, at), name.size());
    if (IsAbsoluteZipName(name)) {
      name.remove_prefix(HasDrive(name) ? 2 : 1);
    } else if (name.substr(at, end - at) == "..") {
      name.remove_prefix(std::min(end + 1, name.size()));
      at = 0;
    } else {
      at = end + 1;
    }
  }
  return name;
}

uint32_t ZipAttributes(uint32_t versionMadeBy, uint32_t externalAttributes) {
  if (std::ranges::count(kSystemsWithDosAttributes, versionMadeBy >> 8) > 0) {
    return externalAttributes & kDosAttributes;
  }
  return kAttributeArchive | (externalAttributes & kUnixDirectory ? kAttributeDirectory : 0) |
         (externalAttributes & kUnixOwnerMayWrite ? 0 : kAttributeReadOnly);
}

FileTimes ZipTimes(uint32_t dosDateTime, std::span<const uint8_t> extraField) {
  const FileTime time = DosTimeToFileTime(dosDateTime);
  FileTimes times{time, time, time};
  for (ByteReader extra(extraField); extra.Remaining() > kExtraBlockHeaderSize;) {
    const std::string_view id = extra.Text(2);
    const size_t size = extra.LittleEndian<uint16_t>();
    const ByteReader block = extra.Slice(std::min(size, extra.Remaining()));
    if (id == kExtendedTimestamp) {
      ReadExtendedTimestamp(block, times);
      break;
    }
  }
  return times;
}

}  // namespace stratify
