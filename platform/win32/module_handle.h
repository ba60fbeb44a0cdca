#pragma once

#include <windows.h>

#include "platform/resources.h"

namespace stratify {

inline HMODULE SystemHandle(ModuleHandle module) {
  return static_cast<HMODULE>(const_cast<void*>(module));
}

}  // namespace stratify
