#pragma once

// Between the pixels of a PSD document and the millipoints of native records.

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/numeric.h"

namespace stratify {

inline constexpr double kMillipointsPerInch = 72000;
inline constexpr double kDefaultDpi = 96;

// The resolution of every conversion, in dots per inch. It is shared by the whole process and never
// reset: the last writer wins.
inline double ConversionDpi = kDefaultDpi;

inline double PixelsToMillipoints(double pixels) {
  return pixels * kMillipointsPerInch / ConversionDpi;
}

// Cut toward zero; nothing when it does not fit.
inline std::optional<int32_t> PixelsToWholeMillipoints(double pixels) {
  return TruncateChecked<int32_t>(PixelsToMillipoints(pixels));
}

inline double MillipointsToPixels(double millipoints) {
  return millipoints * ConversionDpi / kMillipointsPerInch;
}

// The nearest whole pixel, halves going up; nothing when it does not fit.
inline std::optional<int32_t> MillipointsToWholePixels(double millipoints) {
  return TruncateChecked<int32_t>(
      std::floor((millipoints * ConversionDpi + kMillipointsPerInch / 2) / kMillipointsPerInch));
}

}  // namespace stratify
