#pragma once

#include <cstddef>
#include <string_view>

namespace stratify {

struct LeadingNumber {
  double value = 0.0;
  size_t length = 0;  // The characters used; 0 when the text begins with no number.
};

// Reads the decimal number that `text` begins with, as strtod does but with "." in every locale.
// One too large for a double is infinite.
LeadingNumber ParseLeadingDouble(std::string_view text) noexcept;

}  // namespace stratify
