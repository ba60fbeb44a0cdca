/*
 * Checks that a host mode shares its key with the plain mode, so writing and reading back gives
 * the plain one, and that unknown modes and keys are refused.
 */
#include "psd/blend_mode.h"

#include <gtest/gtest.h>

namespace stratify {
namespace {

TEST(BlendMode, OfTheHostIsReadBackAsItsNamesake) {
  std::string_view key;
  BlendMode mode{};
  ASSERT_EQ(BlendModeToKey(BlendMode::HostLuminosity, key), ErrNone);
  EXPECT_EQ(key, "lum ");
  ASSERT_EQ(ParseBlendModeKey(key, mode), ErrNone);
  EXPECT_EQ(mode, BlendMode::Luminosity);

  EXPECT_EQ(BlendModeToKey(BlendMode{21}, key), ErrInvalidParameter);
  EXPECT_EQ(ParseBlendModeKey("pass", mode), ErrInvalidPsd);
}

}  // namespace
}  // namespace stratify
