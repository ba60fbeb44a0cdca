#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace stratify {

// A loaded module, as the holder of resources.
using ModuleHandle = const void*;

// The module that this code is part of: the DLL, or the program it is linked into.
ModuleHandle OwnModule() noexcept;

// The process's executable.
ModuleHandle MainModule() noexcept;

// The bytes of a resource, valid as long as the module is loaded.
using ResourceBytes = std::optional<std::span<const uint8_t>>;

ResourceBytes FindModuleResource(ModuleHandle module, uint16_t id, const char* type) noexcept;
ResourceBytes FindHtmlResource(ModuleHandle module, const char* name) noexcept;

// Copies an entry of the string table into `buffer`, which is not empty, as terminated ANSI text,
// cut to fit. False when there is no such entry.
bool LoadModuleString(ModuleHandle module, uint32_t id, std::span<char> buffer) noexcept;

}  // namespace stratify
