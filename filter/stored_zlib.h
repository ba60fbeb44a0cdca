#pragma once

#include <cstdint>

namespace stratify {

// The length of the zlib stream that libpng makes of `rows` rows of `rowSize` bytes each (filter
// bytes included) at compression level 0, with zlib's default window and memory level, and room
// for `outputBlock` bytes of output at a time.
//
// Such a stream holds the rows as they are, cut into stored blocks of 5 bytes of header each.
// Where zlib cuts them depends on how much input each call brings and how much room for output it
// finds, and on nothing in the bytes themselves, so following its choices with sizes alone gives
// the length exactly, without compressing anything. libpng narrows the window for an image that
// it then holds whole, which makes one block either way.
uint64_t StoredZlibSize(uint64_t rowSize, uint64_t rows, uint64_t outputBlock);

}  // namespace stratify
