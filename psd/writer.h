#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/errors.h"
#include "psd/layer_record.h"

namespace stratify {

// The most layer records a file holds, those that open and close groups among them: the count is
// signed 16 bits, and a negative one has a meaning of its own.
constexpr size_t kMaxPsdLayerRecords = INT16_MAX;

// Writes `layers`, bottom first, as an 8-bit RGB document with a white composite image. The first
// layer gives the canvas and the resolution. Colour bitmaps have 24 bits, and every bitmap has the
// size of its placement. `thumbnail` is a JPEG file, or empty.
//
// A file at `path` is replaced only by a whole one; a failure leaves nothing behind:
//   ErrFileCreate        the target may not be written
//   ErrFileWrite         a write failed, or a blend mode has no key
//   ErrFileSize          the file would reach 2 GiB
//   ErrInvalidParameter  no layers, no canvas, or something that does not fit the format
//   ErrCorruptJpeg, ErrOutOfMemory
// A target that cannot be created and a composite that cannot be made are also shown to the user.
[[nodiscard]] BErrorCode WritePsdFile(const std::u16string& path,
                                      std::span<const PsdLayerRecord> layers,
                                      std::span<const uint8_t> thumbnail);

}  // namespace stratify
