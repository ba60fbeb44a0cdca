#pragma once

#include <string>

namespace stratify {

// Prints the records of a native file, one to a line, children indented. Throws Failure when the
// file cannot be read to its end.
void ListRecords(const std::u16string& path);

}  // namespace stratify
