/*
 * Gives a test a directory of its own under the system's temporary path, made in the constructor
 * and deleted in the destructor. The other methods resolve plain names against that directory.
 */
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace stratify {

TempFolder::TempFolder() {
  std::random_device random;
  do {
    // create_directory answers false when the name is already taken, and the loop then draws
    // another number.
    folder_ = std::filesystem::temp_directory_path() / ("stratify-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(folder_));
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // With an error code a failed removal does not throw out of the destructor.
  std::filesystem::remove_all(folder_, ignored);
}

std::u16string TempFolder::PathOf(std::u16string_view name) const {
  return (folder_ / name).u16string();
}

std::u16string TempFolder::Write(std::u16string_view name, const Bytes& content) const {
  std::ofstream file(folder_ / name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(content.data()), std::ssize(content));
  // Flushing brings out buffered write errors before the path is handed on.
  EXPECT_TRUE(file.flush()) << "cannot write " << folder_ / name;
  return PathOf(name);
}

Bytes TempFolder::Read(std::u16string_view name) const {
  std::ifstream file(folder_ / name, std::ios::binary);
  EXPECT_TRUE(file) << "cannot read " << folder_ / name;
  return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<std::u16string> TempFolder::Names() const {
  std::vector<std::u16string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().u16string());
  }
  // Directory iteration has no set order.
  std::ranges::sort(names);
  return names;
}

}  // namespace stratify
