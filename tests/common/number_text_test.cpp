/*
 * Tests ParseLeadingDouble with a table of texts, their values and the characters the number takes
 * up, leading space included.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stratify {
namespace {

TEST(ParseLeadingDouble, TakesAsMuchAsIsANumber) {
  const struct {
    const char* text;
    double value;
    size_t length;
  } cases[] = {
      {"150.5", 150.5, 5},    {" +96px", 96, 4}, {"-.5e1", -5, 5}, {"1.", 1, 2}, {"1,5", 1, 1},
      {"1e", 1, 1},           {"", 0, 0},        {"--1", 0, 0},    {".", 0, 0},  {"nan", 0, 0},
      {"1e999", HUGE_VAL, 5}, {"1e-999", 0, 6},
  };
  for (const auto& c : cases) {
    const LeadingNumber number = ParseLeadingDouble(c.text);
    // Infinity equals itself, so the overflow compares too. The underflow gives 0 but still takes
    // its 6 characters.
    EXPECT_EQ(number.value, c.value) << c.text;
    EXPECT_EQ(number.length, c.length) << c.text;
  }
}

}  // namespace
}  // namespace stratify
