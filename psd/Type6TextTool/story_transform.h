#pragma once

#include <optional>

#include "native/story_records.h"

namespace stratify {

// A text transform in the three parts that a native story keeps apart.
struct StoryTransform {
  std::optional<StoryMatrix> matrix{};  // Rotation, shear and mirroring; none for the identity.
  double scale = 1.0;                   // To be applied to sizes.
  double aspect = 1.0;                  // Width over height.
};

// Splits the linear part of a PSD text transform. One that flattens the text, or that is not made
// of numbers, has the scale 0.
StoryTransform DecomposeTextTransform(double xx, double xy, double yx, double yy);

}  // namespace stratify
