#pragma once

#include "common/packed_dib.h"

namespace stratify {

// The plain form of a run-length encoded 8-bit bitmap, with the same colour table. Pixels that the
// data leaves out are 0, and those that it puts outside the bitmap are dropped. Throws as the
// constructor of PackedDib does.
PackedDib DecodeRle8Dib(const PackedDib& compressed);

}  // namespace stratify
