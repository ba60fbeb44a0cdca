#pragma once

#include <string_view>
#include <vector>

#include "common/errors.h"
#include "common/icc_profile.h"
#include "psd/document_info.h"
#include "psd/layer_record.h"

namespace stratify {

struct PsdReadResult {
  // Of several layers that fail, the first whose failure is of another kind than a missing colour
  // channel, or else the first: a missing channel alone leaves the other layers worth having.
  BErrorCode error = ErrNone;

  // The bottom layer first; of a file without layers, its composite image as "Background". After a
  // failure there are usually none. But when a layer's channels are the cause all are there, and
  // each layer but those that failed has its bitmaps.
  std::vector<PsdLayerRecord> layers{};

  // The embedded profile, which outlasts a failure further on in the file.
  PSD_ICCProfile profile{};
};

// Reads a whole PSD file, and after a success shows a warning box for each kind of thing that was
// left out. It does not throw.
PsdReadResult ReadPsdFile(std::u16string_view path);

// The same for a file that is not open yet.
PsdReadResult ReadPsdDocument(const PsdFileContext& context);

}  // namespace stratify
