#pragma once

// The image resources section of a PSD file. A resource that runs past its end ends it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/errors.h"
#include "psd/document_info.h"

namespace stratify {

// What the image resources say about the layers.
struct LayerResources {
  uint16_t targetLayer = 0;
  std::optional<size_t> groupIdCount{};  // Where a file lists group ids, there is one a layer.
};

// Takes the horizontal resolution. ErrInvalidParameter for data of a wrong size.
BErrorCode ParseResolutionInfo(PsdDocumentInfo& info, std::span<const uint8_t> data);

// What every record of the document carries: the resolution to the nearest whole number of dots
// per inch, as many files hold 72 or 300 less a trifle; 0 when the file gives none.
int32_t LayerResolution(const PsdDocumentInfo& info);

// ParseResolutionInfo for the first resolution resource, if there is one.
BErrorCode ReadFirstResolution(std::span<const uint8_t> section, PsdDocumentInfo& info);

// Fills in the resolution, the IPTC fields and the profile. Throws ErrInvalidPsd when the name of
// one of `info.extraChannels` is cut; `info` keeps what came before.
LayerResources ReadImageResources(std::span<const uint8_t> section, PsdDocumentInfo& info);

}  // namespace stratify
