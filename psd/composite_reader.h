#pragma once

#include <cstdint>
#include <span>

#include "common/packed_dib.h"
#include "psd/file_section.h"
#include "psd/header_reader.h"

namespace stratify {

// The colour channels of the composite image, with which `file` goes on. Entries of an indexed
// image's table that `colourModeData` lacks are 0. Throws ErrFileRead when the data end early,
// ErrInvalidParameter for a canvas without area, and what PixelLayout and ParseCompression throw.
DibPtr ReadCompositeImage(FileSection file, const PsdHeader& header,
                          std::span<const uint8_t> colourModeData);

}  // namespace stratify
