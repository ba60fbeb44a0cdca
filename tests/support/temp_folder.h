#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bytes.h"

namespace stratify {

// A new empty folder that is removed, with all in it, when the test ends.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  std::u16string PathOf(std::u16string_view name) const;

  // Makes the file and answers its path.
  std::u16string Write(std::u16string_view name, const Bytes& content) const;

  Bytes Read(std::u16string_view name) const;

  // The names of what the folder holds, sorted.
  std::vector<std::u16string> Names() const;

 private:
  std::filesystem::path folder_;
};

}  // namespace stratify
