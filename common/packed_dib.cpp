/*
 * Makes Windows bitmaps in a single heap block and changes or combines them row by row. Every
 * bitmap made here goes through the PackedDib constructor, which applies the size limits and lays
 * out header, colour table and pixels. The makers that return a code run the throwing ones inside
 * ErrorCodeOf. The loops address rows from the top through Row, which hides the bottom-up storage
 * and the filler.
 */
#include "common/packed_dib.h"

#include <algorithm>

namespace stratify {
namespace {

constexpr uint64_t kMaxBlockSize = INT32_MAX;
constexpr uint32_t kBitFieldMasks = 3;

// Rounds up to whole bytes: 10 pixels of 1 bit take 17 / 8 = 2.
uint64_t RowBytes(uint64_t width, int bitCount) { return (width * bitCount + 7) / 8; }

DibPtr NewDib(int64_t width, int64_t height, int bitCount, uint32_t colours) {
  if (width <= 0 || height <= 0) throw CBException(ErrInvalidParameter);
  // Must come before the casts below, which would cut a larger number down to a wrong but
  // plausible size.
  if (width > INT32_MAX || height > INT32_MAX) throw CBException(ErrOutOfMemory);
  return std::make_shared<PackedDib>(DibHeader{.width = static_cast<int32_t>(width),
                                               .height = static_cast<int32_t>(height),
                                               .bitCount = static_cast<uint16_t>(bitCount),
                                               .coloursUsed = colours,
                                               .coloursImportant = colours});
}

// Both count 255 as one. The product is rounded to the nearest level, and never lies halfway.
uint8_t Product(uint8_t value, uint8_t mask) {
  constexpr unsigned kFull = 255;
  // For 128 and 127 this is (16256 + 127) / 255 = 64, where the exact quotient is 63.75. A mask of
  // 255 leaves the value as it was.
  return static_cast<uint8_t>((unsigned{value} * mask + kFull / 2) / kFull);
}

void ScaleBy(std::span<uint8_t> values, uint8_t mask) {
  for (uint8_t& value : values) value = Product(value, mask);
}

}  // namespace

PackedDib::PackedDib(DibHeader header) {
  if (header.width <= 0 || header.height <= 0) throw CBException(ErrInvalidParameter);
  const uint64_t rowBytes = RowBytes(header.width, header.bitCount);
  const uint64_t stride = AlignTo4(rowBytes);
  // With the stride limited first, stride times height stays below 2^62 and cannot overflow before
  // the total is checked.
  if (stride > kMaxBlockSize) throw CBException(ErrOutOfMemory);

  const uint64_t imageSize =
      header.compression == DibCompression::Rle8 ? header.imageSize : stride * header.height;
  // A bit-field bitmap gets room for its three masks whatever `coloursUsed` says.
  const uint32_t entries =
      header.compression == DibCompression::BitFields ? kBitFieldMasks : header.coloursUsed;
  const uint64_t pixelOffset = sizeof header + uint64_t{entries} * sizeof(DibColour);
  if (pixelOffset + imageSize > kMaxBlockSize) throw CBException(ErrOutOfMemory);

  block_.reset(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pixelOffset + imageSize), 1)));
  if (!block_) throw CBException(ErrOutOfMemory);
  // The stored header carries the computed size, not the one the caller passed, except for RLE
  // data, where they are the same.
  header.imageSize = static_cast<uint32_t>(imageSize);
  std::construct_at(reinterpret_cast<DibHeader*>(block_.get()), header);
  table_ = {reinterpret_cast<DibColour*>(block_.get() + sizeof header), entries};
  pixels_ = {block_.get() + pixelOffset, header.imageSize};
  rowBytes_ = static_cast<size_t>(rowBytes);
  stride_ = static_cast<size_t>(stride);
}

void FillGreyRamp(std::span<DibColour> table) {
  for (size_t i = 0; i < table.size(); ++i) {
    // With 256 entries the level equals the index; with 16 the steps are 17 wide. A single entry
    // would divide by zero.
    const auto level = static_cast<uint8_t>(i * 255 / (table.size() - 1));
    table[i] = {level, level, level, level};
  }
}

bool FitsDib(int64_t width, int64_t height, int bitCount) {
  if (width <= 0 || height <= 0) return false;
  // Dividing the limit avoids a product that could overflow for a huge height. Such a height makes
  // the quotient 0, which no stride fits.
  return width <= INT32_MAX && AlignTo4(RowBytes(width, bitCount)) <= kMaxBlockSize / height;
}

BErrorCode CreateFilledDib(DibPtr& dib, int64_t width, int64_t height, int bitCount, uint8_t fill) {
  dib.reset();
  return ErrorCodeOf([&] {
    // `dib` is assigned only after NewDib has returned, so a throw leaves it null.
    dib = NewDib(width, height, bitCount, 0);
    if (fill != 0) std::ranges::fill(dib->Pixels(), fill);
  });
}

BErrorCode CreateFilledDib24(DibPtr& dib, int64_t width, int64_t height, uint8_t fill) {
  return CreateFilledDib(dib, width, height, 24, fill);
}

CBResult AllocateDib(int64_t width, int64_t height, int bitCount, DibPtr& dib) {
  dib.reset();
  return ErrorCodeOf([&] { dib = MakeDib(width, height, bitCount); });
}

DibPtr MakeDib(int64_t width, int64_t height, int bitCount) {
  DibPtr dib = NewDib(width, height, bitCount, bitCount < 24 ? 1u << bitCount : 0);
  if (bitCount == 8) FillGreyRamp(dib->ColourTable());
  return dib;
}

CBResult InvertDib(PackedDib& dib) {
  const int bitCount = dib.BitCount();
  if (bitCount < 8) return ErrInvalidParameter;
  const size_t pixelBytes = bitCount / 8;
  // In hexadecimal, a 32-bit pixel 10 20 30 40 becomes EF DF CF 40, and a 24-bit pixel 10 20 30
  // becomes EF DF CF.
  const size_t colourBytes = bitCount == 16 || bitCount == 32 ? pixelBytes - 1 : pixelBytes;
  for (int32_t y = 0; y < dib.Height(); ++y) {
    const std::span row = dib.Row(y);
    for (size_t at = 0; at < row.size(); at += pixelBytes) {
      for (uint8_t& value : row.subspan(at, colourBytes)) value = ~value;
    }
  }
  return ErrNone;
}

BErrorCode ExpandPaletteDib(DibPtr& dib, const PackedDib& source) {
  // This may free the bitmap that `dib` held, so `source` must be kept alive by another owner.
  dib.reset();
  const bool oneBit = source.BitCount() == 1;
  if (!oneBit && source.BitCount() != 8) return ErrNone;
  if (BErrorCode error = CreateFilledDib24(dib, source.Width(), source.Height(), 0)) return error;

  const std::span table = source.ColourTable();
  for (int32_t y = 0; y < source.Height(); ++y) {
    const std::span indices = source.Row(y);
    auto out = dib->Row(y).begin();
    for (int32_t x = 0; x < source.Width(); ++x) {
      // At one bit the leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of byte
      // 1.
      const size_t index = oneBit ? indices[x / 8] >> (7 - x % 8) & 1 : indices[x];
      const DibColour colour = index < table.size() ? table[index] : DibColour{};
      *out++ = colour.blue;
      *out++ = colour.green;
      *out++ = colour.red;
    }
  }
  return ErrNone;
}

BErrorCode MergeMaskIntoTransparency(PackedDib* transparency, const Rect& placement,
                                     const PackedDib* mask, const Rect& maskRect,
                                     uint8_t maskDefault) {
  if (!transparency || !mask) return ErrInvalidParameter;
  if (transparency->BitCount() != 8 || mask->BitCount() != 8) return ErrNone;
  if (mask->Width() != maskRect.Width() || mask->Height() != maskRect.Height()) {
    return ErrInvalidParameter;
  }

  // Taken in 64 bits, because two 32-bit coordinates can lie further apart than 32 bits can tell.
  const int64_t maskLeft = int64_t{maskRect.left} - placement.left;
  const int64_t maskTop = int64_t{maskRect.top} - placement.top;
  const auto column = [&](int64_t x) {
    return static_cast<size_t>(std::clamp<int64_t>(x, 0, transparency->Width()));
  };
  // The columns from `begin` up to `end` lie under the mask. A mask 50 wide that starts 20 columns
  // left of the transparency covers columns 0 to 29, if there are that many, and `overhang` skips
  // its first 20 values.
  const size_t begin = column(maskLeft);
  const size_t end = column(maskLeft + mask->Width());
  const auto overhang = static_cast<size_t>(std::max<int64_t>(-maskLeft, 0));

  for (int32_t y = 0; y < transparency->Height(); ++y) {
    const std::span row = transparency->Row(y);
    const int64_t maskY = y - maskTop;
    // A mask wholly to one side must be caught here: its overhang can exceed its row, and the
    // subspan below would then begin past the end.
    if (begin == end || maskY < 0 || maskY >= mask->Height()) {
      ScaleBy(row, maskDefault);
      continue;
    }
    const std::span cover = mask->Row(static_cast<int32_t>(maskY)).subspan(overhang);
    ScaleBy(row.first(begin), maskDefault);
    for (size_t x = begin; x < end; ++x) row[x] = Product(row[x], cover[x - begin]);
    ScaleBy(row.subspan(end), maskDefault);
  }
  return ErrNone;
}

}  // namespace stratify
