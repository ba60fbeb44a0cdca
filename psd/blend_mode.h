#pragma once

#include <cstdint>
#include <string_view>

#include "common/errors.h"

namespace stratify {

enum class BlendMode : int32_t {
  Normal,
  Darken,
  Lighten,
  Hue,
  Saturation,
  Colour,
  Luminosity,
  Multiply,
  Screen,
  Dissolve,
  Overlay,
  HardLight,
  SoftLight,
  Difference,
  ColourDodge,
  ColourBurn,
  Exclusion,
  // These come from the host's documents. In a PSD file they are their namesakes above.
  HostHue,
  HostSaturation,
  HostColour,
  HostLuminosity,
};

// ErrInvalidPsd, and `mode` as it was, for a key that is not known.
BErrorCode ParseBlendModeKey(std::string_view key, BlendMode& mode);

// Only the low eight bits of `mode` count. ErrInvalidParameter when they have no key.
BErrorCode BlendModeToKey(BlendMode mode, std::string_view& key);

}  // namespace stratify
