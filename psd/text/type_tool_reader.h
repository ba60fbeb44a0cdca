#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/errors.h"
#include "psd/text/layer_text_record.h"

namespace stratify {

// Fills `record` from the data of a 'tySh' block. ErrInvalidPsd for a block of another version, one
// that ends early, and a character without a style or face; the record then has no elements.
BErrorCode ReadTypeToolText(std::span<const uint8_t> block, LayerTextRecord& record);

// Red, green and blue. Each argument spans its whole 16 bits.
std::array<uint8_t, 3> HsbToRgb(uint16_t hue, uint16_t saturation, uint16_t brightness);

}  // namespace stratify
