#pragma once

// The only ways from a double to an integer: a plain cast is undefined for NaN, for the infinities
// and beyond the integer's range.

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace stratify {

// `value` cut toward zero; nothing when that is not a value of `Integer`.
template <std::integral Integer>
requires(sizeof(Integer) <= 4)  // A double holds both limits exactly.
    std::optional<Integer> TruncateChecked(double value)
noexcept {
  using Limits = std::numeric_limits<Integer>;
  if (!(value > Limits::min() - 1.0 && value < Limits::max() + 1.0)) return std::nullopt;
  return static_cast<Integer>(value);
}

// `value` cut toward zero, or the nearer limit of `Integer`; 0 for NaN.
template <std::integral Integer>
Integer TruncateSaturated(double value) noexcept {
  using Limits = std::numeric_limits<Integer>;
  if (std::isnan(value)) return 0;
  return TruncateChecked<Integer>(value).value_or(value < 0 ? Limits::min() : Limits::max());
}

// The nearest `Integer`, halves going away from zero; 0 for NaN.
template <std::integral Integer>
Integer RoundSaturated(double value) noexcept {
  return TruncateSaturated<Integer>(std::round(value));
}

}  // namespace stratify
