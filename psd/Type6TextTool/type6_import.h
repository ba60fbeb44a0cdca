#pragma once

#include <cstdint>

#include "native/record_writer.h"
#include "psd/layer_record.h"

namespace stratify {

enum class Type6ImportResult : int32_t { Converted = 1, NotParsable = 2, NoEngineData = 3 };

// Writes the 'TySh' block of `layer` as a native text story, with every level closed. Unless it
// answers Converted it has written nothing. Throws only when memory runs out.
[[nodiscard]] Type6ImportResult ImportType6TextLayer(RecordWriter& writer,
                                                     const PsdLayerRecord& layer);

}  // namespace stratify
