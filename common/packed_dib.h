#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "common/errors.h"
#include "common/heap_block.h"
#include "common/rect.h"

namespace stratify {

enum class DibCompression : uint32_t { None = 0, Rle8 = 1, BitFields = 3 };

// The Windows bitmap information header.
struct DibHeader {
  uint32_t headerSize = 40;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t planes = 1;
  uint16_t bitCount = 0;
  DibCompression compression = DibCompression::None;
  uint32_t imageSize = 0;
  int32_t horizontalResolution = 0;
  int32_t verticalResolution = 0;
  uint32_t coloursUsed = 0;
  uint32_t coloursImportant = 0;
};
static_assert(sizeof(DibHeader) == 40);

struct DibColour {
  uint8_t blue = 0;
  uint8_t green = 0;
  uint8_t red = 0;
  uint8_t extra = 0;

  bool operator==(const DibColour&) const = default;
};

class PackedDib;

// Shared, because one bitmap of the host's may be shown by several layers.
using DibPtr = std::shared_ptr<PackedDib>;

// A bitmap in one heap block: the header, the colour table, then the rows from the bottom up, each
// filled up to a multiple of four bytes. Colour pixels are blue, green, red.
class PackedDib {
 public:
  // A cleared bitmap; the header's `imageSize` counts only for RLE data. Throws a CBException:
  // ErrInvalidParameter without area, ErrOutOfMemory for 2 GiB or more or when memory is short.
  explicit PackedDib(DibHeader header);

  const DibHeader& Header() const { return *reinterpret_cast<const DibHeader*>(block_.get()); }
  int32_t Width() const { return Header().width; }
  int32_t Height() const { return Header().height; }
  int BitCount() const { return Header().bitCount; }
  size_t Stride() const { return stride_; }
  size_t BlockSize() const { return sizeof(DibHeader) + table_.size_bytes() + pixels_.size(); }

  // May be empty at any bit count. A bit-field bitmap keeps its three masks here.
  std::span<DibColour> ColourTable() { return table_; }
  std::span<const DibColour> ColourTable() const { return table_; }

  std::span<uint8_t> Pixels() { return pixels_; }
  std::span<const uint8_t> Pixels() const { return pixels_; }

  // Row `y`, counted from the top, without its filler. Not for RLE data.
  std::span<uint8_t> Row(int32_t y) { return RowAt(y); }
  std::span<const uint8_t> Row(int32_t y) const { return RowAt(y); }

 private:
  std::span<uint8_t> RowAt(int32_t y) const {
    return pixels_.subspan(static_cast<size_t>(Height() - 1 - y) * stride_, rowBytes_);
  }

  HeapBlock block_;
  std::span<DibColour> table_;
  std::span<uint8_t> pixels_;
  size_t rowBytes_;
  size_t stride_;
};

constexpr uint64_t AlignTo4(uint64_t size) { return (size + 3) / 4 * 4; }

// Even steps from black to white over two entries or more; `extra` is the level too.
void FillGreyRamp(std::span<DibColour> table);

// Whether a bitmap of this size can be made: it has width and height, and its pixels stay below
// 2 GiB.
bool FitsDib(int64_t width, int64_t height, int bitCount);

// The functions that make a bitmap leave `dib` null when they fail, with the constructor's codes.

// Without colour table; every pixel byte is `fill`.
BErrorCode CreateFilledDib(DibPtr& dib, int64_t width, int64_t height, int bitCount, uint8_t fill);
BErrorCode CreateFilledDib24(DibPtr& dib, int64_t width, int64_t height, uint8_t fill);

// With cleared pixels and, below 24 bits, a full colour table: at 8 bits a grey ramp, else black.
CBResult AllocateDib(int64_t width, int64_t height, int bitCount, DibPtr& dib);

// AllocateDib for callers that would only throw its error.
DibPtr MakeDib(int64_t width, int64_t height, int bitCount);

// Inverts the colour of every pixel, but not the last byte of 16- and 32-bit ones.
// ErrInvalidParameter below 8 bits.
CBResult InvertDib(PackedDib& dib);

// A 24-bit copy of a 1- or 8-bit bitmap, black where the colour table has no entry. Any other
// source gives no bitmap and no error.
BErrorCode ExpandPaletteDib(DibPtr& dib, const PackedDib& source);

// Multiplies each value of `transparency`, whose top left corner is that of `placement`, by the
// mask value over it, 255 counting as one, to the nearest level. Outside its rectangle the mask
// counts as `maskDefault`. ErrInvalidParameter when a bitmap is missing or the mask does not fill
// its rectangle; does nothing unless both are 8-bit.
BErrorCode MergeMaskIntoTransparency(PackedDib* transparency, const Rect& placement,
                                     const PackedDib* mask, const Rect& maskRect,
                                     uint8_t maskDefault);

}  // namespace stratify
