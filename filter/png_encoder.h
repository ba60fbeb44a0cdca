#pragma once

// Both encoders write one PNG file to an open stream. They answer false for a bitmap that has no
// PNG form, and throw what the stream threw or, when memory runs out, what ErrorCodeOf turns into
// ErrOutOfMemory. Up to 8 bits a bitmap becomes a palette image, a grey one if it has no colour
// table; 16 bits are grey and alpha, 24 RGB and 32 RGBA.

#include <cstdint>

#include "common/file.h"
#include "common/packed_dib.h"

namespace stratify {

struct PngOptions {
  // At 32 bits the alpha is 0, not the inverse of the fourth byte.
  bool zeroAlpha = false;
  // At 16 bits the pixels are bit fields of red, green and blue.
  bool expand16To24 = false;
  // Palette images may use every row filter too.
  bool allFilters = false;
  // At 32 bits the first three bytes keep their order, and `zeroAlpha` does not count.
  bool cmyk = false;
};

[[nodiscard]] bool EncodeDibToPng(vcFile& stream, const PackedDib& dib, const PngOptions& options);

struct PngAlphaOptions {
  // The alpha is 255 less the transparency bitmap's value.
  bool invertAlpha = false;
  // Neither filtered nor compressed.
  bool fast = false;
};

// `transparency` is null, or an 8-bit bitmap of the size of `colour`, which then has 24 bits or is
// taken for 8-bit grey. Neither is run-length encoded.
[[nodiscard]] bool EncodeDibAlphaToPng(vcFile& stream, const PackedDib& colour,
                                       const PackedDib* transparency,
                                       const PngAlphaOptions& options);

// The size of the file that EncodeDibAlphaToPng writes when `fast`, to the byte: it stores the
// rows as they are, so the size follows from the bitmap's, whatever its pixels. 0 for bitmaps that
// the encoder refuses.
uint64_t StoredPngSize(const PackedDib& colour, const PackedDib* transparency);

}  // namespace stratify
