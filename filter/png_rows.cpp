/*
 * Converts pixel rows between bitmap order and PNG order, with no state kept between calls. Two
 * helpers swap the first and third bytes; as a swap undoes itself, the same one serves both
 * directions. Alpha read from a PNG row is complemented, while alpha written to one depends on the
 * function and its flag.
 */
#include "filter/png_rows.h"

#include <cstring>

namespace stratify {
namespace {

// The first three bytes of a pixel in reverse order, then `fourth`.
void StoreReversed(uint8_t* out, const uint8_t* in, uint8_t fourth) {
  // The shifts give this byte order only on a little-endian machine: 10, 20, 30 with a fourth of
  // 255 is stored as 30, 20, 10, 255.
  const uint32_t pixel = in[2] | in[1] << 8 | in[0] << 16 | uint32_t{fourth} << 24;
  std::memcpy(out, &pixel, sizeof pixel);
}

void CopyReversed(uint8_t* out, const uint8_t* in) {
  out[0] = in[2];
  out[1] = in[1];
  out[2] = in[0];
}

}  // namespace

void PngRgbToBgrRow(uint8_t* out, const uint8_t* in, size_t count) {
  for (size_t x = 0; x < count; ++x) CopyReversed(out + 3 * x, in + 3 * x);
}

void PngRgbaToBgrRow(uint8_t* out, uint8_t* alphaOut, const uint8_t* in, size_t count) {
  for (size_t x = 0; x < count; ++x) {
    CopyReversed(out + 3 * x, in + 4 * x);
    alphaOut[x] = ~in[4 * x + 3];
  }
}

void PngGreyAlphaToRows(uint8_t* greyOut, uint8_t* alphaOut, const uint8_t* in, size_t count) {
  for (size_t x = 0; x < count; ++x) {
    greyOut[x] = in[2 * x];
    alphaOut[x] = ~in[2 * x + 1];
  }
}

void PngPalette4ToBgrRow(uint8_t* out, const uint8_t* in, const DibColour* palette, size_t count) {
  for (size_t x = 0; x < count; ++x) {
    // The high half of a byte is the left pixel: 0x3A gives entry 3, then entry 10.
    const DibColour colour = palette[x % 2 == 0 ? in[x / 2] >> 4 : in[x / 2] & 0x0F];
    *out++ = colour.blue;
    *out++ = colour.green;
    *out++ = colour.red;
  }
}

void BgrAlphaToPngRow(uint8_t* out, const uint8_t* in, const uint8_t* alpha, bool invertAlpha,
                      size_t count) {
  const uint8_t flip = invertAlpha ? 0xFF : 0;
  for (size_t x = 0; x < count; ++x) StoreReversed(out + 4 * x, in + 3 * x, alpha[x] ^ flip);
}

void GreyAlphaToPngRow(uint8_t* out, const uint8_t* in, const uint8_t* alpha, bool invertAlpha,
                       size_t count) {
  const uint8_t flip = invertAlpha ? 0xFF : 0;
  for (size_t x = 0; x < count; ++x) {
    out[2 * x] = in[x];
    out[2 * x + 1] = alpha[x] ^ flip;
  }
}

void BgraToPngRow(uint8_t* out, const uint8_t* in, bool zeroAlpha, size_t count) {
  for (size_t x = 0; x < count; ++x) {
    StoreReversed(out + 4 * x, in + 4 * x, zeroAlpha ? 0 : ~in[4 * x + 3]);
  }
}

void CmykToPngRow(uint8_t* out, const uint8_t* in, size_t count) {
  std::memcpy(out, in, 4 * count);
  for (size_t x = 0; x < count; ++x) out[4 * x + 3] ^= 0xFF;
}

void BitFieldsToPngRow(uint8_t* out, const uint8_t* in, const BitFieldMasks& masks, size_t count) {
  for (size_t x = 0; x < count; ++x) {
    const uint32_t pixel = in[2 * x] | in[2 * x + 1] << 8;
    // Dividing by the unshifted mask scales a field to 0..255 wherever it lies: under 0x07E0,
    // 0x0400 gives 1024 * 255 / 2016 = 129. The product fits in 32 bits even for 0xFFFF, and an
    // empty mask must not reach the division.
    for (uint16_t mask : masks) {
      *out++ = mask == 0 ? 0 : static_cast<uint8_t>((pixel & mask) * 255 / mask);
    }
  }
}

}  // namespace stratify
