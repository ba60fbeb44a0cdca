#pragma once

#include <cstdint>

#include "common/file.h"

namespace stratify {

struct JpegHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  int components = 0;

  bool operator==(const JpegHeader&) const = default;
};

// Opens `stream`, reads the header of the JPEG file in it and closes it; nothing is decoded. Throws
// a CBException, ErrCorruptJpeg or ErrOutOfMemory, or what the stream threw, and leaves it open.
JpegHeader ReadJpegHeader(vcFile& stream);

}  // namespace stratify
