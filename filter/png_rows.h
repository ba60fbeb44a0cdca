#pragma once

// Between the rows of a bitmap and those of a PNG file. Each function converts `count` pixels, and
// no two of its rows overlap.

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/packed_dib.h"

namespace stratify {

// From a PNG file, whose alpha is turned round.
void PngRgbToBgrRow(uint8_t* out, const uint8_t* in, size_t count);
void PngRgbaToBgrRow(uint8_t* out, uint8_t* alphaOut, const uint8_t* in, size_t count);
void PngGreyAlphaToRows(uint8_t* greyOut, uint8_t* alphaOut, const uint8_t* in, size_t count);
// `palette` has 16 entries.
void PngPalette4ToBgrRow(uint8_t* out, const uint8_t* in, const DibColour* palette, size_t count);

// To a PNG file.
inline void BgrToPngRow(uint8_t* out, const uint8_t* in, size_t count) {
  PngRgbToBgrRow(out, in, count);
}
void BgrAlphaToPngRow(uint8_t* out, const uint8_t* in, const uint8_t* alpha, bool invertAlpha,
                      size_t count);
void GreyAlphaToPngRow(uint8_t* out, const uint8_t* in, const uint8_t* alpha, bool invertAlpha,
                       size_t count);
// These two turn the fourth byte round.
void BgraToPngRow(uint8_t* out, const uint8_t* in, bool zeroAlpha, size_t count);
void CmykToPngRow(uint8_t* out, const uint8_t* in, size_t count);

// The bits of red, green and blue in a 16-bit pixel. A colour without bits is 0.
using BitFieldMasks = std::array<uint16_t, 3>;
void BitFieldsToPngRow(uint8_t* out, const uint8_t* in, const BitFieldMasks& masks, size_t count);

}  // namespace stratify
