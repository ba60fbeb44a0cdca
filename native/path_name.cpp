/*
 * Splits an ANSI path into drive, location, file name and type, and joins the parts again. Parse
 * hands the work to Split, which rejects devices first, then measures the drive or share, and last
 * cuts the name at its dot. Separators are looked for one character at a time, since the second
 * byte of a double-byte character can equal a backslash.
 */
#include "native/path_name.h"

#include <algorithm>
#include <optional>

#include "native/ansi_char.h"
#include "platform/files.h"

namespace stratify {
namespace {

constexpr char kSeparator = '\\';
constexpr size_t kMaxPathBytes = 2 * String_256::kCharacters;
constexpr size_t kMaxTypeLength = 16;
constexpr std::string_view kSharePrefix = R"(\\)";
constexpr std::string_view kDevicePrefix = R"(\\.\)";
constexpr std::string_view kDriveSuffix = R"(:\)";
constexpr std::string_view kDeviceNames[] = {"LPT", "COM", "NUL", "AUX"};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return Upper(c) >= 'A' && Upper(c) <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the part that begins at `start` ends, behind its separator; nothing for the last part. The
// second byte of a double-byte character is no separator.
std::optional<size_t> EndOfFolder(std::string_view path, size_t start) {
  for (std::string_view rest = path.substr(start); !rest.empty();) {
    if (TakeAnsiChar(rest) == kSeparator) return path.size() - rest.size();
  }
  return std::nullopt;
}

// Steps from folder to folder: in C:\Docs\a.txt the start moves from 0 to 3 to 8. A path that ends
// in a separator answers its own length.
size_t StartOfLastPart(std::string_view path) {
  size_t start = 0;
  while (const std::optional<size_t> end = EndOfFolder(path, start)) start = *end;
  return start;
}

// The colon goes before the digit, so that com1: is cut to com1 and then to com, which matches
// COM. Just one digit is removed, and the whole remaining path must equal a name in the list.
bool IsDevice(std::string_view path) {
  if (path.starts_with(kDevicePrefix) || IsDosDeviceName(String_256(path).CString())) return true;
  if (path.ends_with(':')) path.remove_suffix(1);
  if (!path.empty() && IsDigit(path.back())) path.remove_suffix(1);
  return std::ranges::any_of(kDeviceNames, [path](std::string_view name) {
    return std::ranges::equal(path, name, {}, Upper);
  });
}

// The length of the drive or share that starts `path`; nothing when it ends inside a share's name.
std::optional<size_t> DriveLength(std::string_view path) {
  if (path.starts_with(kSharePrefix)) {
    const std::optional<size_t> serverEnd = EndOfFolder(path, kSharePrefix.size());
    return serverEnd ? EndOfFolder(path, *serverEnd) : std::nullopt;
  }
  const bool hasDrive = IsLetter(path[0]) && path.substr(1).starts_with(kDriveSuffix);
  return hasDrive ? 1 + kDriveSuffix.size() : 0;
}

bool Split(std::string_view path, PathParts& parts) {
  if (path.empty() || IsDevice(path)) return false;
  const std::optional<size_t> driveLength = DriveLength(path);
  if (!driveLength || *driveLength > kMaxPathBytes) return false;

  const std::string_view fitting = path.substr(0, kMaxPathBytes);
  const size_t nameStart = StartOfLastPart(fitting);
  parts.drive.CopyFrom(path.substr(0, *driveLength));
  parts.location.CopyFrom(path.substr(0, nameStart));
  // A path that is too long fails only here, so its drive and location are filled in while its
  // name and type stay empty.
  if (fitting.size() < path.size()) return false;

  std::string_view name = path.substr(nameStart);
  const size_t dot = name.rfind('.');
  // The last dot counts, so archive.tar.gz has the type gz. An ending of more than kMaxTypeLength
  // bytes stays part of the name.
  if (dot != name.npos && name.size() - (dot + 1) <= kMaxTypeLength) {
    parts.type.CopyFrom(name.substr(dot + 1));
    name = name.substr(0, dot);
  }
  parts.fileName.CopyFrom(name);
  return true;
}

}  // namespace

bool PathName::Parse(std::string_view path, PathParts& parts, bool report) {
  // Clears what an earlier call left, since Split may fail before it sets a part.
  parts = PathParts();
  const bool valid = Split(path, parts);
  if (!valid && report) SetError(NativeInvalidPath, 0);
  return valid;
}

String_256 PathName::GetPath(bool withSeparator) const {
  String_256 path = parts_.location;
  path.Append(GetFileName(true).View());
  const std::string_view text = path.View();
  // The empty text is excluded because its last part also starts at its end, at 0; with
  // `withSeparator` it becomes a single backslash.
  const bool endsInSeparator = !text.empty() && StartOfLastPart(text) == text.size();
  if (withSeparator && !endsInSeparator) path.AppendChar(kSeparator);
  return path;
}

String_256 PathName::GetFileName(bool withType) const {
  String_256 name = parts_.fileName;
  if (withType && !parts_.type.View().empty()) {
    name.AppendChar('.');
    name.Append(parts_.type.View());
  }
  return name;
}

}  // namespace stratify
