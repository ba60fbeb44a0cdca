#pragma once

#include <cstdint>
#include <span>

#include "common/colour_conversion.h"
#include "psd/layer_record.h"

namespace stratify {

// Turns CMYK layers into RGB, and 24- and 32-bit layers of a document with an RGB profile into the
// output profile's colours, but for those that come from an indexed document. False, with the
// layers as they were, when a built-in profile is missing or gives no transform. A layer whose new
// bitmap cannot be allocated keeps its colours, and the others are converted. Throws when memory
// runs out in the colour library, and a CBException with the library's text when that reports an
// error in a transform.
bool ConvertLayerColours(std::span<PsdLayerRecord> layers, const PSD_ICCProfile& embedded,
                         uint16_t cmykId, uint16_t outputId);

}  // namespace stratify
