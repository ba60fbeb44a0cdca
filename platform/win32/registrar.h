#pragma once

#include <cstdint>
#include <string>

#include "platform/com.h"
#include "platform/registry_script.h"

namespace stratify {

enum class Registration { Register, Unregister };

// Runs this module's "REGISTRY" resource `id`, in which %MODULE% is the module's full path, and
// answers the first failure. Registering stops there; unregistering removes all that it can, and a
// key that is already gone is no failure. Throws std::bad_alloc.
HRESULT RunRegistryScript(uint16_t id, Replacements replacements, Registration direction);

// The braced form, as the registry holds it.
std::u16string GuidText(const GUID& guid);

}  // namespace stratify
