/*
 * Fills the placeholder of an XML template, read from the module's HTML resources, with a dpi
 * attribute and converts the result to UTF-16.
 */
#include "filter/export_configuration.h"

#include "platform/code_page.h"
#include "platform/resources.h"

namespace stratify {
namespace {

constexpr char kTemplateName[] = "PSDExportConfig.xml";
constexpr std::string_view kPlaceholder = "%s";

}  // namespace

std::string LoadHtmlResource(const char* name) {
  const ResourceBytes bytes = FindHtmlResource(OwnModule(), name);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::u16string BuildExportConfiguration(std::string_view dpiText) {
  std::string text = LoadHtmlResource(kTemplateName);
  if (const size_t place = text.find(kPlaceholder); place != text.npos) {
    // The trailing space parts the attribute from what follows it. Empty text puts nothing in the
    // placeholder's stead.
    const std::string attribute = dpiText.empty() ? "" : "dpi=\"" + std::string(dpiText) + "\" ";
    text.replace(place, kPlaceholder.size(), attribute);
  }
  return AnsiToUtf16(text);
}

}  // namespace stratify
