/*
 * Multiplies what each ink leaves of the light to get red, green and blue.
 */
#include "psd/Type6TextTool/extended_colour.h"

#include <algorithm>

#include "platform/numeric.h"

namespace stratify {

std::array<uint8_t, 3> RgbOfComponents(const std::array<uint32_t, 4>& components) {
  const auto left = [&components](size_t i) {
    return 1.0 - std::min(components[i] / kComponentScale, 1.0);
  };
  // Half cyan under half black leaves 255 * 0.5 * 0.5 = 63.75, so red is 64.
  const auto primary = [&](size_t i) { return RoundSaturated<uint8_t>(255 * left(i) * left(3)); };
  return {primary(0), primary(1), primary(2)};
}

}  // namespace stratify
