#pragma once

// The colour that a TagExtendedColour stands for. Its model says which of its values that is: in
// the four-component model it is the components, and its red, green and blue are only a likeness
// of them for those that read no further; in any other model it is the red, green and blue.

#include <array>
#include <cstdint>

namespace stratify {

inline constexpr uint8_t kFourComponentModel = 3;

// A component of 1 << 24 is the whole of its ink.
inline constexpr double kComponentScale = 1 << 24;

// The red, green and blue of cyan, magenta, yellow and black, without a profile: cyan takes from
// red, magenta from green, yellow from blue and black from all three. A component beyond the whole
// counts as whole.
std::array<uint8_t, 3> RgbOfComponents(const std::array<uint32_t, 4>& components);

}  // namespace stratify
