#pragma once

#include <string>
#include <string_view>

namespace stratify {

// The bytes of one of the module's HTML resources; empty when there is no such resource.
std::string LoadHtmlResource(const char* name);

// The XML that tells the host how to render a document for export. With an empty `dpiText` it names
// no resolution.
std::u16string BuildExportConfiguration(std::string_view dpiText);

}  // namespace stratify
