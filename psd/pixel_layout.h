#pragma once

#include <cstdint>
#include <span>

#include "common/packed_dib.h"
#include "psd/format.h"

namespace stratify {

// How the channels of a PSD image, stored one after the other, become the pixels of one bitmap.
// Of a 16-bit sample the high byte is kept.
class PixelLayout {
 public:
  // `width` and `height` are positive. Throws ErrUnsupportedChannels when no bitmap has such
  // pixels, and ErrOutOfMemory when none can be so large.
  PixelLayout(ColourMode mode, uint16_t depth, int64_t width, int64_t height);

  int Channels() const { return channels_; }
  int32_t Height() const { return height_; }

  // Of one channel, uncompressed.
  uint32_t FileRowBytes() const;
  uint64_t FileChannelBytes() const { return uint64_t{FileRowBytes()} * height_; }

  // A cleared bitmap; at 1 bit its table is black and white, at 8 bits grey.
  DibPtr MakeBitmap() const;

  // Puts a row of `channel`, as the file has it, into row `y` of such a bitmap.
  void StoreRow(std::span<const uint8_t> fileRow, int channel, int32_t y, PackedDib& bitmap) const;

 private:
  int BitCount() const { return depth_ == 1 ? 1 : 8 * channels_; }

  ColourMode mode_;
  uint16_t depth_;
  int channels_;
  int32_t width_;
  int32_t height_;
};

// An indexed document's colours, which the colour mode data hold as all the reds, then the greens,
// then the blues. An entry that they lack is black.
void FillColourTable(std::span<DibColour> table, std::span<const uint8_t> colourModeData);

// Reads the compression word. Throws ErrUnsupportedCompression for all but raw and RLE.
Compression ParseCompression(uint16_t word);

}  // namespace stratify
