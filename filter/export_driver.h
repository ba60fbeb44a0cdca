#pragma once

#include <string>

#include "native/importer.h"
#include "platform/com.h"

namespace stratify {

// Reads the records of the open `importer` and writes their layers to a PSD file at `path`. With
// `cropToVisible` the canvas is the union of the layers' bitmaps, else the page. A failure that the
// record handler has reported is answered, any other thrown; either way no file is touched.
HRESULT ExportPsd(CTrnImport& importer, const std::u16string& path, bool cropToVisible);

}  // namespace stratify
