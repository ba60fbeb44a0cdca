#pragma once

#include "native/record_writer.h"
#include "psd/layer_record.h"

namespace stratify {

// Writes the `textRecord` of `layer` as a native text story, with every level closed. Throws only
// when memory runs out.
void ImportLegacyTextLayer(RecordWriter& writer, const PsdLayerRecord& layer);

}  // namespace stratify
