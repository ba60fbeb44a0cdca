#pragma once

#include <cstdint>
#include <optional>
#include <utility>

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

  // Nothing when an edge would no longer fit its 32 bits.
  std::optional<Rect> Moved(int64_t dx, int64_t dy) const {
    for (int64_t edge : {left + dx, top + dy, right + dx, bottom + dy}) {
      if (!std::in_range<int32_t>(edge)) return std::nullopt;
    }
    return Rect{static_cast<int32_t>(left + dx), static_cast<int32_t>(top + dy),
                static_cast<int32_t>(right + dx), static_cast<int32_t>(bottom + dy)};
  }

  bool operator==(const Rect&) const = default;
};

}  // namespace stratify
