#pragma once

#include <string_view>

#include "native/string_256.h"

namespace stratify {

struct PathParts {
  String_256 location;  // The drive and the folders, each followed by a backslash.
  String_256 fileName;  // Without its type.
  String_256 type;      // Without the dot.
  String_256 drive;     // A drive's root or a network share; empty for a relative path.
};

// A Windows path in the ANSI code page, split into its parts.
class PathName {
 public:
  PathName() = default;
  explicit PathName(std::string_view path) { valid_ = Parse(path, parts_, true); }

  void Assign(const PathName& other) { *this = other; }

  // False for a path that is empty, names a device, ends inside a share's name or is too long.
  // With `report`, that records NativeInvalidPath.
  static bool Parse(std::string_view path, PathParts& parts, bool report);
  static bool IsValidPath(std::string_view path) { return PathName(path).IsValid(); }

  bool IsValid() const { return valid_; }
  const PathParts& GetParts() const { return parts_; }

  // The whole path. With `withSeparator` it ends in a backslash.
  String_256 GetPath(bool withSeparator = false) const;
  String_256 GetFileName(bool withType) const;

 private:
  PathParts parts_;
  bool valid_ = false;
};

}  // namespace stratify
