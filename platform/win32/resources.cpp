/*
 * Looks up resources and strings in loaded modules. The bytes handed out are a view into the
 * module's own image, not a copy, so they need no freeing and last only as long as the module
 * stays loaded.
 */
#include "platform/resources.h"

#include <windows.h>

#include "platform/win32/module_handle.h"

// The linker's name for the first byte of the module.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace stratify {
namespace {

constexpr uint16_t kHtmlType = 23;

ResourceBytes Find(HMODULE module, const char* name, const char* type) {
  const HRSRC resource = FindResourceA(module, name, type);
  const HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return std::nullopt;
  return std::span(static_cast<const uint8_t*>(data), SizeofResource(module, resource));
}

}  // namespace

// A module's handle is the address of its first byte, so in a DLL this is the DLL and not the
// program.
ModuleHandle OwnModule() noexcept { return &__ImageBase; }

ModuleHandle MainModule() noexcept { return GetModuleHandleW(nullptr); }

ResourceBytes FindModuleResource(ModuleHandle module, uint16_t id, const char* type) noexcept {
  return Find(SystemHandle(module), MAKEINTRESOURCEA(id), type);
}

ResourceBytes FindHtmlResource(ModuleHandle module, const char* name) noexcept {
  return Find(SystemHandle(module), name, MAKEINTRESOURCEA(kHtmlType));
}

// False also for an empty string. Without the range check, id 65537 would load string 1.
bool LoadModuleString(ModuleHandle module, uint32_t id, std::span<char> buffer) noexcept {
  // The system would look at the low 16 bits alone.
  return id <= UINT16_MAX &&
         LoadStringA(SystemHandle(module), id, buffer.data(), buffer.size()) > 0;
}

}  // namespace stratify
