#pragma once

// Running out of memory in the colour library throws, as in ColourContext.

#include <cstdint>
#include <optional>

#include "common/colour_context.h"
#include "common/icc_profile.h"
#include "common/packed_dib.h"

namespace stratify {

// The built-in profiles.
inline constexpr uint16_t kSrgbProfileId = 202;
inline constexpr uint16_t kCmykProfileId = 203;

// False, and `profile` as it was, when the module has no such profile.
bool LoadIccProfileResource(uint16_t id, PSD_ICCProfile& profile);

struct IccProfiles {
  ColourProfile cmykInput;
  ColourProfile rgbInput;  // `output` itself, unless the document has an RGB profile.
  ColourProfile output;
};

// The embedded profile is the input of its colour space; one that does not open is ignored. Nothing
// when a built-in profile that is needed is missing.
std::optional<IccProfiles> SelectIccProfiles(ColourContext& context, uint16_t cmykId,
                                             uint16_t outputId, const PSD_ICCProfile& embedded);

// The two conversions answer null when the new bitmap cannot be allocated.

// A 24-bit bitmap from a 32-bit CMYK one.
DibPtr ConvertCmykDib(const ColourTransform& transform, const PackedDib& source);

// A new bitmap like `source`, which has 24 or 32 bits. A pixel's fourth byte is kept.
DibPtr ConvertRgbDib(const ColourTransform& transform, const PackedDib& source);

}  // namespace stratify
