/*
 * Checks the mapping between blend modes and the host's transparency types in both directions,
 * which are not exact inverses: modes 5 and 19 both give 55, and 55 comes back as 19.
 */
#include "filter/transparency_type.h"

#include <gtest/gtest.h>

#include <map>

namespace stratify {
namespace {

TEST(TransparencyType, IsNormalForEveryBlendModeTheHostLacks) {
  std::map<int, int> types = {{5, 55},  {6, 52},  {7, 2},   {8, 3},  {10, 43},
                              {11, 46}, {12, 49}, {19, 55}, {20, 52}};
  for (int mode = 0; mode <= 21; ++mode) {
    EXPECT_EQ(static_cast<int>(BlendToTransparencyType(BlendMode{mode})),
              types.contains(mode) ? types[mode] : 1)
        << mode;
  }
}

TEST(TransparencyType, LeavesTheBlendModeAloneWhenItIsNotKnown) {
  const std::map<uint32_t, int> modes = {{1, 0},     {2, 7},   {3, 8},   {43, 10},
                                         {46, 11},   {49, 12}, {52, 20}, {55, 19},
                                         {0x102, 7}, {0, 1},   {4, 1}};
  for (const auto& [type, mode] : modes) {
    // Darken is mode 1, so types 0 and 4 leave the field as it was, while 0x102 gives the same
    // mode as 2.
    PsdLayerRecord layer{.blendMode = BlendMode::Darken};
    TransparencyTypeToBlend(type, layer);
    EXPECT_EQ(layer.blendMode, BlendMode{mode}) << type;
  }
}

}  // namespace
}  // namespace stratify
