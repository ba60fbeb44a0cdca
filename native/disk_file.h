#pragma once

#include <iosfwd>
#include <memory>
#include <string_view>

#include "native/stream_file.h"

namespace stratify {

// A file on disk, always binary and always shared with others.
class QDDiskFile : public QDStreamFile {
 public:
  explicit QDDiskFile(int32_t optionA = 0, int32_t optionB = 0);

  // An open file; null on failure.
  static std::unique_ptr<QDDiskFile> Opened(std::string_view ansiPath, OpenMode mode);

  bool Open(const PathName& path, OpenMode mode);
  bool IsOpen() const override;

  // The size on disk, which does not count buffered output.
  uint32_t GetSize() override;
  void Close() override;

  // The path when it has at most 256 characters, else the file's name, else "..." and its end.
  bool GetDisplayName(String_256& name) const override;
  PathName GetPathName() const override { return path_; }

 private:
  // Null when there was no memory for it.
  std::fstream* FileStream() const;

  PathName path_;
};

}  // namespace stratify
