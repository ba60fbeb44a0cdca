#pragma once

#include "common/file.h"
#include "psd/document_info.h"

namespace stratify {

// Writes the image resources section. Throws a CBException: ErrCorruptJpeg for the thumbnail,
// ErrInvalidParameter for a resolution that does not fit its field.
void WriteImageResources(vcFile& file, const PsdDocumentInfo& info);

}  // namespace stratify
