#pragma once

// The filter's operations, called through IKTFilter as the editor calls them. Each throws Failure,
// with the filter's error text where it gave one, and then leaves the output's name as it was.

#include <cstdint>
#include <string>

#include "host/command_line.h"

namespace stratify {

// The filter's score for the file.
int32_t IdentifyFile(const std::u16string& path);

void ImportFile(const Command& command);
void ExportFile(const Command& command);

}  // namespace stratify
