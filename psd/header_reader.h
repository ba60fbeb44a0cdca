#pragma once

#include <cstdint>

#include "common/file.h"
#include "common/rect.h"
#include "psd/format.h"

namespace stratify {

struct PsdHeader {
  uint16_t channels = 0;
  uint32_t height = 0;
  uint32_t width = 0;
  uint16_t depth = 0;  // Bits per channel: 1, 8 or 16.
  ColourMode mode = ColourMode::Bitmap;

  // A side that is too long for a rectangle becomes the longest there is.
  Rect Canvas() const;
};

// Throws a CBException for a file that is no PSD, or of a kind that is not supported.
PsdHeader ReadPsdHeader(vcFile& file);

// The number of colour channels. Throws ErrUnsupportedChannels for a mode that is not known.
int ChannelsForMode(ColourMode mode);

}  // namespace stratify
