#pragma once

#include <cstdint>
#include <span>

#include "psd/document_info.h"

namespace stratify {

// Takes the creation date, by-line, headline, rights notice and caption from an IPTC-NAA record,
// each cut to its limit. What is no dataset is passed over.
void ReadIptcResource(std::span<const uint8_t> data, PsdDocumentInfo& info);

}  // namespace stratify
