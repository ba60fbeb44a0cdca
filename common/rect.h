#pragma once

#include <cstdint>

namespace stratify {

// In pixels, y pointing down; right and bottom lie outside.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  // Negative for a rectangle that is inside out.
  int64_t Width() const { return int64_t{right} - left; }
  int64_t Height() const { return int64_t{bottom} - top; }

  bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }

  bool operator==(const Rect&) const = default;
};

}  // namespace stratify
