#pragma once

#include <span>
#include <string_view>

#include "common/icc_profile.h"
#include "native/record_writer.h"
#include "psd/layer_record.h"

namespace stratify {

// What all the layers of one import have in common.
struct ImportedDocument {
  std::u16string_view name;  // The file's, with its extension.
  const PSD_ICCProfile& profile;
};

// False when the record could not be made or written.
bool WriteFileHeader(RecordWriter& writer);

// Writes the document tree at ConversionDpi, with each layer that has a bitmap of 8 bits or more
// and each text layer whose text can be read, with or without pixels. The records that open and
// close a group are never layers.
// `layers` is not empty; each loses its bitmaps once it is written. Throws when memory runs out,
// and ErrInvalidParameter for a page or a layer that does not fit 32-bit millipoints or has no PNG
// form.
void WriteDocumentTree(RecordWriter& writer, const ImportedDocument& document,
                       std::span<PsdLayerRecord> layers);

}  // namespace stratify
