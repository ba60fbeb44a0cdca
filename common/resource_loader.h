#pragma once

// Copies of the data files among a module's resources. Nothing stands for a resource that is
// missing or damaged; running out of memory throws std::bad_alloc. No terminator is added.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/resources.h"

namespace stratify {

// A resource of our own module, as it is.
std::optional<std::vector<uint8_t>> LoadResourceCopy(uint16_t id, const char* type);

// A resource of `module`, through UnpackResource.
std::optional<std::vector<uint8_t>> LoadResourceData(ModuleHandle module, uint16_t id,
                                                     const char* type);

// The first member of what begins like a zip archive; anything else as it is.
std::optional<std::vector<uint8_t>> UnpackResource(std::span<const uint8_t> resource);

}  // namespace stratify
