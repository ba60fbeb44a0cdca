#pragma once

// Between the pixels of a PSD document and the millipoints of native records.

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/numeric.h"

namespace stratify {

inline constexpr double kMillipointsPerInch = 72000;
inline constexpr double kDefaultDpi = 96;

// The resolution of every conversion on this thread, in dots per inch: 96 until the thread sets
// another, and never reset, so that the last writer on the thread wins. Each thread has its own, so
// that calls on two threads at once keep to theirs. Throws std::bad_alloc on a thread's first use
// when no memory is left.
double& ConversionDpi();

inline double PixelsToMillipoints(double pixels) {
  return pixels * kMillipointsPerInch / ConversionDpi();
}

// Cut toward zero; nothing when it does not fit.
inline std::optional<int32_t> PixelsToWholeMillipoints(double pixels) {
  return TruncateChecked<int32_t>(PixelsToMillipoints(pixels));
}

inline double MillipointsToPixels(double millipoints) {
  return millipoints * ConversionDpi() / kMillipointsPerInch;
}

// The nearest whole pixel, halves going up; nothing when it does not fit.
inline std::optional<int32_t> MillipointsToWholePixels(double millipoints) {
  return TruncateChecked<int32_t>(
      std::floor((millipoints * ConversionDpi() + kMillipointsPerInch / 2) / kMillipointsPerInch));
}

}  // namespace stratify
