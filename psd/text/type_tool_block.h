#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/file.h"
#include "psd/text/layer_text_record.h"

namespace stratify {

// Writes the 'TySh' block of a text layer called `name`: the transform of `record` and the
// EngineData, as horizontal text without warp. Leaves the position at the block's end.
void WriteTypeToolBlock(vcFile& file, const LayerTextRecord& record, std::u16string_view name,
                        std::span<const uint8_t> engineData);

}  // namespace stratify
