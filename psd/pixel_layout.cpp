/*
 * Turns the separate channels of a PSD image into interleaved bitmap pixels. The constructor
 * rejects what no bitmap can hold, so the later steps need no such checks: MakeBitmap creates the
 * target, and StoreRow then fills it one channel and row at a time.
 */
#include "psd/pixel_layout.h"

#include <algorithm>

#include "psd/header_reader.h"

namespace stratify {
namespace {

constexpr DibColour kWhite{255, 255, 255};

}  // namespace

PixelLayout::PixelLayout(ColourMode mode, uint16_t depth, int64_t width, int64_t height)
    : mode_(mode), depth_(depth), channels_(ChannelsForMode(mode)) {
  if (depth == 1 && channels_ > 1) throw CBException(ErrUnsupportedChannels);
  // Tested on the 64-bit sizes, before they are narrowed.
  if (!FitsDib(width, height, BitCount())) throw CBException(ErrOutOfMemory);
  width_ = static_cast<int32_t>(width);
  height_ = static_cast<int32_t>(height);
}

uint32_t PixelLayout::FileRowBytes() const {
  // 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
  return static_cast<uint32_t>((int64_t{width_} * depth_ + 7) / 8);
}

DibPtr PixelLayout::MakeBitmap() const {
  DibPtr bitmap = MakeDib(width_, height_, BitCount());
  if (depth_ == 1) bitmap->ColourTable()[1] = kWhite;
  return bitmap;
}

void PixelLayout::StoreRow(std::span<const uint8_t> fileRow, int channel, int32_t y,
                           PackedDib& bitmap) const {
  const std::span row = bitmap.Row(y);
  if (channels_ == 1 && depth_ == 8) {
    std::ranges::copy(fileRow, row.begin());
    return;
  }
  // In the file a set bit is black, and 255 is no ink.
  const uint8_t flip = depth_ == 1 || mode_ == ColourMode::Cmyk ? 0xFF : 0;
  const size_t sampleBytes = depth_ == 16 ? 2 : 1;
  const size_t pixelBytes = channels_;
  // Channel 0 of an RGB image starts at byte 2 and goes on to 5 and 8; that of a CMYK image starts
  // at byte 0.
  size_t to = mode_ == ColourMode::Rgb ? channels_ - 1 - channel : channel;
  // Samples are big-endian, so a step of 2 meets the high bytes only.
  for (size_t from = 0; from < fileRow.size(); from += sampleBytes, to += pixelBytes) {
    row[to] = fileRow[from] ^ flip;
  }
}

void FillColourTable(std::span<DibColour> table, std::span<const uint8_t> colourModeData) {
  const auto at = [&](size_t i) -> uint8_t {
    return i < colourModeData.size() ? colourModeData[i] : 0;
  };
  for (size_t i = 0; i < table.size(); ++i) {
    // With 256 entries, entry 10 takes bytes 10, 266 and 522.
    table[i] = {.blue = at(2 * table.size() + i), .green = at(table.size() + i), .red = at(i)};
  }
}

Compression ParseCompression(uint16_t word) {
  const Compression compression{word};
  if (compression > Compression::Rle) throw CBException(ErrUnsupportedCompression);
  return compression;
}

}  // namespace stratify
