/*
 * Reads a leading number with std::from_chars, taking the white space and plus sign before it by
 * hand and deciding itself whether a number out of range becomes 0 or infinity.
 */
#include "common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace stratify {
namespace {

// For a number that a double cannot hold: whether that is because it is so near to 0.
bool IsTiny(std::string_view number) {
  const size_t exponent = number.find_first_of("eE");
  if (exponent != number.npos) return number[exponent + 1] == '-';
  // In "0.001" the 1 at index 4 lies behind the point at 1, so the number is tiny; without a point
  // it is huge.
  return number.find_first_of("123456789") > number.find('.');
}

}  // namespace

LeadingNumber ParseLeadingDouble(std::string_view text) noexcept {
  std::string_view rest = text.substr(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
  const bool negative = rest.starts_with('-');
  if (negative || rest.starts_with('+')) rest.remove_prefix(1);
  // Keeps out a second sign, and the "inf" and "nan" that from_chars would accept.
  if (rest.substr(0, 1).find_first_of(".0123456789") == rest.npos) return {};

  double value = 0.0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  if (error == std::errc::invalid_argument) return {};
  if (error == std::errc::result_out_of_range) value = IsTiny({rest.data(), end}) ? 0.0 : HUGE_VAL;
  return {negative ? -value : value, static_cast<size_t>(end - text.data())};
}

}  // namespace stratify
