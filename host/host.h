#pragma once

// A stand-in for the editor that loads the filter. It renders nothing.

#include <span>
#include <string>

namespace stratify {

// Carries out the command line after the program's name. Answers the exit code: 0 for success, 1
// for a failure and 2 for wrong usage, the last two with a text on standard error.
int RunHost(std::span<const std::u16string> arguments);

}  // namespace stratify
