#pragma once

// The records of the documents that the host renders for an export. Lengths are in millipoints.

#include <cstdint>
#include <string_view>

#include "tests/support/native_stream.h"

namespace stratify {

inline NativeRecord ResolutionRecord(double dpi) { return {TagDocumentResolution, LeDouble(dpi)}; }

inline NativeRecord PageRecord(uint32_t width, uint32_t height, uint32_t offset = 0) {
  return {TagPageInfo, Le32(width) + Le32(height) + Le32(offset) + Hex("00000000 02")};
}

// The default flags are those of a visible layer that is not locked.
inline NativeRecord LayerRecord(std::u16string_view name, uint8_t flags = 0x05) {
  return {TagLayerDetails, Bytes{flags} + LeName(name)};
}

inline NativeRecord BitmapRecord(const Bytes& png, std::u16string_view name = u"bitmap") {
  return {TagBitmapPng, LeName(name) + png};
}

// Shows the bitmap that record number `bitmap` defined, with its top left corner at `x` and `y`.
inline NativeRecord BitmapObjectRecord(int32_t bitmap, int32_t x, int32_t y) {
  return {TagBitmapObject, Le32(x) + Le32(y) + Bytes(24) + Le32(bitmap)};
}

}  // namespace stratify
