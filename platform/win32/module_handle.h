#pragma once

#include <windows.h>

#include <string>

#include "platform/resources.h"
#include "platform/win32/wide.h"

namespace stratify {

inline HMODULE SystemHandle(ModuleHandle module) {
  return static_cast<HMODULE>(const_cast<void*>(module));
}

// The full path of the module's file; empty when the system does not tell.
inline std::u16string ModulePath(ModuleHandle module) {
  constexpr DWORD kLongestPath = 32768;
  std::u16string path(kLongestPath, 0);
  path.resize(GetModuleFileNameW(SystemHandle(module), AsWide(path.data()), kLongestPath));
  return path;
}

}  // namespace stratify
