#pragma once

#include <optional>

#include "common/file.h"
#include "common/packed_dib.h"

namespace stratify {

struct PngBitmap {
  // Grey and palette images give 1 bit for 1, 24 bits for 4 and otherwise 8 bits, below 24 with a
  // full colour table. RGB images give 24 bits. Samples of 16 bits keep their high byte. An image
  // with a tRNS chunk is taken as one with alpha: grey gives 8 bits, palette and RGB 24.
  DibPtr colour;
  // 255 less the alpha, in 8 bits, whether that comes from an alpha channel or a tRNS chunk; null
  // without either.
  DibPtr transparency;
};

struct DecodedPng {
  PngBitmap bitmap;
  int channels = 0;  // In the file, where a tRNS chunk adds none.
};

// Reads one PNG file from the position of an open stream, which can seek. Nothing when the file is
// damaged or cut. Throws what the stream threw or, when memory runs out or the image is too large
// for a bitmap, what ErrorCodeOf turns into ErrOutOfMemory.
std::optional<DecodedPng> DecodePngToDib(vcFile& stream);
std::optional<PngBitmap> DecodePngBitmap(vcFile& stream);

}  // namespace stratify
