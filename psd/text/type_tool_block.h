#pragma once

#include <cstdint>
#include <span>

#include "common/file.h"
#include "psd/text/layer_text_record.h"

namespace stratify {

// Writes the 'TySh' block of a text layer: the transform and the story text of `record` and the
// EngineData, as horizontal text without warp. Leaves the position at the block's end.
void WriteTypeToolBlock(vcFile& file, const LayerTextRecord& record,
                        std::span<const uint8_t> engineData);

}  // namespace stratify
