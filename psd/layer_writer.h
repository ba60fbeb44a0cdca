#pragma once

#include <span>

#include "common/file_disk.h"
#include "psd/layer_record.h"

namespace stratify {

// Writes the layer and mask information section: the layers' records, then their channels. Masks
// are left out. Throws a CBException; a failure of the file may instead be left in the file.
void WriteLayerAndMaskInfo(CFileDisk& file, std::span<const PsdLayerRecord> layers);

}  // namespace stratify
