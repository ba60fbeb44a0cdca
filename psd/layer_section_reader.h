#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "psd/document_info.h"
#include "psd/file_section.h"
#include "psd/header_reader.h"
#include "psd/layer_record.h"
#include "psd/resource_reader.h"

namespace stratify {

// Reads the layer and mask section, with which `file` goes on, into `records`, the bottom layer
// first. An indexed document's colours are in `colourModeData`. Throws a CBException. When a
// layer's channels are the cause, `records` has all the layers nevertheless, and each layer but
// those that failed has its bitmaps; what is thrown is then the first failure of another kind than
// a missing colour channel, or else the first.
void ReadLayerInfo(FileSection& file, const PsdHeader& header,
                   std::span<const uint8_t> colourModeData, const LayerResources& resources,
                   PsdDocumentInfo& info, std::vector<PsdLayerRecord>& records);

}  // namespace stratify
