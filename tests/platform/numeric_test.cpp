/*
 * Checks the conversions from double to integer that drop the fraction. For a value out of range
 * the checked one gives nothing and the saturated one the nearer limit, or 0 for NaN.
 */
#include "platform/numeric.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace stratify {
namespace {

TEST(Truncate, TakesExactlyWhatFits) {
  const struct {
    double value;
    std::optional<int32_t> checked;
    int32_t saturated;
  } cases[] = {
      {-2.7, -2, -2},
      {2147483647.9, INT32_MAX, INT32_MAX},
      {2147483648.0, std::nullopt, INT32_MAX},
      {-2147483648.9, INT32_MIN, INT32_MIN},
      {-2147483649.0, std::nullopt, INT32_MIN},
      {-INFINITY, std::nullopt, INT32_MIN},
      {NAN, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TruncateChecked<int32_t>(c.value), c.checked) << c.value;
    EXPECT_EQ(TruncateSaturated<int32_t>(c.value), c.saturated) << c.value;
  }
  // Truncated to 0 before its range is judged, so it fits.
  EXPECT_EQ(TruncateChecked<uint32_t>(-0.5), 0u);
  EXPECT_EQ(TruncateSaturated<uint32_t>(-1.0), 0u);
}

}  // namespace
}  // namespace stratify
