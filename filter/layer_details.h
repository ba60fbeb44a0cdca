#pragma once

// What both drivers know of a native layer's details record.

#include <cstddef>
#include <cstdint>

namespace stratify {

inline constexpr uint8_t kLayerVisible = 0x1;
inline constexpr uint8_t kLayerImported = 0x4;  // Set on every import; its meaning is the host's.
inline constexpr uint8_t kLayerLocked = 0x8;

inline constexpr size_t kMaxNativeLayerNameUnits = 255;

}  // namespace stratify
