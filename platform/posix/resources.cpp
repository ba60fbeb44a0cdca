/*
 * Looks up resources and strings in tables that are built into the program. A module handle is a
 * pointer to such a table, and both module functions return the same one. Lookups go through a
 * table in order, and the first match wins.
 */
#include "platform/resources.h"

#include <charconv>
#include <iterator>

#include "platform/posix/resource_table.h"

namespace stratify {
namespace {

const ResourceTable& TableOf(ModuleHandle module) {
  return *static_cast<const ResourceTable*>(module);
}

ResourceBytes Find(ModuleHandle module, std::string_view type, std::string_view name) {
  for (const EmbeddedResource& resource : TableOf(module).resources) {
    if (resource.type == type && resource.name == name) {
      return std::span(resource.begin, resource.end);
    }
  }
  return std::nullopt;
}

}  // namespace

ModuleHandle OwnModule() noexcept { return &kOwnResources; }

ModuleHandle MainModule() noexcept { return &kOwnResources; }

ResourceBytes FindModuleResource(ModuleHandle module, uint16_t id, const char* type) noexcept {
  char digits[5];
  // A numeric id is looked up as decimal text. The largest, 65535, fills the five characters
  // exactly; no terminator is needed, because the view ends where to_chars stopped.
  return Find(module, type, {digits, std::to_chars(digits, std::end(digits), id).ptr});
}

ResourceBytes FindHtmlResource(ModuleHandle module, const char* name) noexcept {
  return Find(module, "HTML", name);
}

bool LoadModuleString(ModuleHandle module, uint32_t id, std::span<char> buffer) noexcept {
  for (const EmbeddedString& entry : TableOf(module).strings) {
    if (entry.id != id) continue;
    // copy() returns how many characters it took, which is where the terminator goes: "Hello" in a
    // buffer of four becomes "Hel".
    buffer[entry.text.copy(buffer.data(), buffer.size() - 1)] = '\0';
    return true;
  }
  return false;
}

}  // namespace stratify
