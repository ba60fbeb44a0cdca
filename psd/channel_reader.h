#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "psd/file_section.h"
#include "psd/header_reader.h"
#include "psd/pixel_layout.h"
#include "psd/working_layer.h"

namespace stratify {

// Turns the channel image data, which follow the layer records, into the layers' bitmaps.
class ChannelReader {
 public:
  // `colourModeData` stay where they are while the reader is used.
  ChannelReader(FileSection data, const PsdHeader& header, std::span<const uint8_t> colourModeData)
      : data_(data), header_(header), colourModeData_(colourModeData) {}

  // Gives the next layer its bitmaps: all of them or, when it throws, none. The colours of an
  // indexed layer are those of the document's table, in 24 bits. A layer without area gets none, a
  // mask that is switched off is left out, and a mask without pixels is one pixel of its default
  // colour. Throws ErrInvalidParameter when a colour channel is missing, ErrInvalidPsd when a
  // channel cannot hold its rows, and what PixelLayout and ParseCompression throw. Either way the
  // reader then stands at the next layer's data.
  void ReadLayerChannels(WorkingLayer& layer);

 private:
  using Channel = std::optional<FileSection>;

  // Rows that are cut short are filled up, so a few bytes could claim any amount of memory and
  // time. A whole document may claim this much more than its data could expand to.
  static constexpr uint64_t kMaxUnbackedBytes = 64 << 20;

  void ReadLayerBitmaps(FileSection data, WorkingLayer& layer);
  DibPtr ReadColour(std::span<const Channel> channels, const Rect& rect);
  DibPtr ReadBitmap(std::span<const Channel> channels, ColourMode mode, const Rect& rect);
  DibPtr ReadPlane(const Channel& channel, const Rect& rect);
  void CheckChannel(FileSection channel, const PixelLayout& layout);

  FileSection data_;
  PsdHeader header_;
  std::span<const uint8_t> colourModeData_;
  uint64_t unbackedBytes_ = 0;
};

// Decodes `data`, which begin with the compression word, as channel `channel` of `bitmap`.
void DecodeChannel(std::span<const uint8_t> data, const PixelLayout& layout, int channel,
                   PackedDib& bitmap);

}  // namespace stratify
