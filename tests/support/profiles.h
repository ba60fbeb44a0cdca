#pragma once

// ICC profiles whose effect can be worked out by hand, made from the built-in ones.

#include <algorithm>
#include <string_view>

#include "common/byte_reader.h"
#include "common/colour_conversion.h"
#include "tests/support/bytes.h"

namespace stratify {

inline Bytes BuiltInProfile(uint16_t id) {
  PSD_ICCProfile profile;
  LoadIccProfileResource(id, profile);
  return BytesOf(profile.Data());
}

// `profile` with other characters in the first place where `from` stands.
inline Bytes Renamed(Bytes profile, std::string_view from, std::string_view to) {
  std::ranges::copy(to, profile.begin() + AsText(profile).find(from));
  return profile;
}

// Its red is sRGB's blue, and its blue sRGB's red.
inline Bytes SwappedRgbProfile() {
  const Bytes marked = Renamed(BuiltInProfile(kSrgbProfileId), "rXYZ", "temp");
  return Renamed(Renamed(marked, "bXYZ", "rXYZ"), "temp", "bXYZ");
}

// It opens, and gives no transform.
inline Bytes IncompleteRgbProfile() {
  return Renamed(BuiltInProfile(kSrgbProfileId), "rXYZ", "none");
}

}  // namespace stratify
