#pragma once

// Image data as a PSD file holds it: the compression, the byte count of each row, then the rows.
// The writing functions answer how many bytes that took. Failures are thrown as a CBException: the
// file's own, or ErrInvalidParameter for a row whose byte count does not fit 16 bits.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/file_disk.h"
#include "common/packed_dib.h"

namespace stratify {

// An image of one value, which needs no bitmap however large it is.
struct FilledImage {
  std::vector<uint8_t> packedRow;
  uint64_t rows = 0;
};

// ErrInvalidParameter for one without area.
FilledImage MakeFilledImage(int64_t width, int64_t rows, uint8_t value);

// ErrFileSize, before anything is written, when the file would reach 2 GiB.
uint32_t WriteFilledImage(CFileDisk& file, const FilledImage& image);

// One channel of an 8- or 24-bit bitmap: byte number `component` of each pixel.
uint32_t WriteLayerChannelRle(CFileDisk& file, const PackedDib& dib, size_t component);

// A channel without data still says how it is compressed: other readers insist on that.
uint32_t WriteEmptyChannel(CFileDisk& file);

}  // namespace stratify
