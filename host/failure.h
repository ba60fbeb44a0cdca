#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/unicode.h"

namespace stratify {

// Ends the command. Its text, in UTF-8, is for the user.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;

  Failure(const std::string& what, std::u16string_view path)
      : std::runtime_error(what + " " + Utf16ToUtf8(path)) {}
};

}  // namespace stratify
