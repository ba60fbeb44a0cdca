#pragma once

#include <string_view>
#include <vector>

#include "tests/support/bytes.h"

namespace stratify {

enum class PngType : uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

Bytes PngChunk(std::string_view type, const Bytes& data);

// A PNG file, made without libpng.
struct PngBuilder {
  PngType type = PngType::Rgb;
  uint8_t depth = 8;
  uint32_t width = 1;
  std::vector<Bytes> rows;  // From the top down, as the file holds them when not interlaced.
  Bytes chunks = {};        // Between the header and the image data.
  bool interlaced = false;

  // The content of the IDAT chunk.
  Bytes ImageData() const;

  Bytes Build() const { return Build(static_cast<uint32_t>(rows.size()), ImageData()); }
  Bytes Build(uint32_t height, const Bytes& imageData) const;
};

}  // namespace stratify
