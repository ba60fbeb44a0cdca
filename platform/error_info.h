#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/com.h"

namespace stratify {

struct ErrorInformation {
  std::u16string source;  // A ProgID; empty where the class is not registered.
  std::u16string description;
};

// Sets the thread's COM error information, without interface id or help, in the name of the class
// `source`. Does nothing when the system cannot make the object. Throws std::bad_alloc.
void SetErrorInformation(REFCLSID source, std::u16string_view description);

void ClearErrorInformation() noexcept;

// Answers and clears the thread's error information.
std::optional<ErrorInformation> TakeErrorInformation();

}  // namespace stratify
