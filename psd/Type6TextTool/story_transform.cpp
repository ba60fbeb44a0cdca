#include "psd/Type6TextTool/story_transform.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>

#include "psd/text/layer_text_record.h"

namespace stratify {
namespace {

using std::numbers::pi;

// Between axes that lie closer together, in radians, the shear would not fit a Fixed16.
constexpr double kLeastAxisAngle = 1e-4;

double AngleBetweenAxes(double cosine) {
  if (std::isnan(cosine)) return pi / 2;
  const double angle = std::acos(std::clamp(cosine, -1.0, 1.0));
  return std::clamp(angle, kLeastAxisAngle, pi - kLeastAxisAngle);
}

// Whether `value` is one that a 16.16 number holds exactly, as each part of a transform that an
// export wrote from the host's matrix is.
bool IsFixed16(double value) {
  const double units = value * kFixedOne.raw;
  return std::abs(units) <= INT32_MAX && units == std::trunc(units);
}

// A turn of 16.16 parts is a little longer or shorter than 1, which says nothing of the letters'
// size. Each part lies within half a unit of what it stands for, which moves the scale by less
// than 0.71 units, so the nearest multiple of two units is the scale that was meant.
double ScaleOf(double signedScale, std::initializer_list<double> parts) {
  constexpr double kGrain = kFixedOne.raw / 2.0;
  const double scale = std::abs(signedScale);
  if (!std::ranges::all_of(parts, IsFixed16)) return scale;
  return std::nearbyint(scale * kGrain) / kGrain;
}

}  // namespace

StoryTransform DecomposeTextTransform(double xx, double xy, double yx, double yy) {
  if (IsIdentityLinearTransform(xx, xy, yx, yy)) return {};

  // The host's y axis points the other way.
  const double a = xx, b = -xy, c = -yx, d = yy;
  const double xLength = std::sqrt(a * a + b * b);
  const double yLength = std::sqrt(d * d + c * c);
  const double signedScale = (d * a - c * b) / xLength;
  const bool flat = !std::isnormal(signedScale);
  const bool upright = !flat && signedScale > 0;
  const double axisAngle = flat ? pi / 2 : AngleBetweenAxes((d * b + c * a) / (yLength * xLength));
  const double shear = upright ? pi / 2 - axisAngle : axisAngle + pi / 2;

  FixedMatrix matrix;
  matrix.Compose(ToFixed16(upright ? 1.0 : -1.0), kFixedOne, ToFixed16(std::atan2(b, a)),
                 ToFixed16(shear), 0, 0);
  const FixedMatrix::Components m = matrix.GetComponents();
  return {.matrix = StoryMatrix{m.a, m.b, m.c, m.d},
          .scale = flat ? 0.0 : ScaleOf(signedScale, {xx, xy, yx, yy}),
          .aspect = flat ? 1.0 : xLength / std::abs(signedScale)};
}

}  // namespace stratify
