/*
 * Reads the fixed 26 bytes at the start of a PSD and rejects what the reader cannot handle.
 * Signature and version are checked before the other fields are taken, then mode, depth and
 * channel count.
 */
#include "psd/header_reader.h"

#include <algorithm>

#include "common/byte_reader.h"

namespace stratify {
namespace {

constexpr uint32_t kHeaderSize = 26;

int32_t Saturated(uint32_t side) {
  // A side of 0x80000000 would turn negative in a signed rectangle.
  return static_cast<int32_t>(std::min<uint32_t>(side, INT32_MAX));
}

}  // namespace

Rect PsdHeader::Canvas() const { return {0, 0, Saturated(width), Saturated(height)}; }

PsdHeader ReadPsdHeader(vcFile& file) {
  uint8_t bytes[kHeaderSize];
  ByteReader fields({bytes, file.Read(bytes, kHeaderSize, kMayFallShort)});
  if (fields.Key() != kPsdSignature || fields.U16() != kPsdVersion) {
    throw CBException(ErrInvalidPsd);
  }
  fields.Skip(kReservedHeaderBytes);
  // Braced initialisers run from left to right, so this order is the order of the fields in the
  // file.
  const PsdHeader header{.channels = fields.U16(),
                         .height = fields.U32(),
                         .width = fields.U32(),
                         .depth = fields.U16(),
                         .mode = ColourMode{fields.U16()}};

  if (header.mode > ColourMode::Cmyk) throw CBException(ErrUnsupportedColourMode);
  if (header.depth != 1 && header.depth != 8 && header.depth != 16) {
    throw CBException(ErrUnsupportedDepth);
  }
  // Extra channels are accepted: RGB passes with 4 and fails with 2.
  if (header.channels < ChannelsForMode(header.mode)) throw CBException(ErrUnsupportedChannels);
  return header;
}

int ChannelsForMode(ColourMode mode) {
  switch (mode) {
    case ColourMode::Bitmap:
    case ColourMode::Greyscale:
    case ColourMode::Indexed:
      return 1;
    case ColourMode::Rgb:
      return kRgbChannels;
    case ColourMode::Cmyk:
      return 4;
  }
  throw CBException(ErrUnsupportedChannels);
}

}  // namespace stratify
