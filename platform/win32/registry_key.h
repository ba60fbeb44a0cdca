#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

#include "platform/owner.h"
#include "platform/win32/wide.h"

namespace stratify {

using RegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, CallOnDelete<RegCloseKey>>;

// Opens the key into `key`, creating it where it is missing. Answers the system's error code.
inline LSTATUS CreateRegistryKey(HKEY parent, const char16_t* path, REGSAM access, RegistryKey& key,
                                 DWORD options = REG_OPTION_NON_VOLATILE) noexcept {
  HKEY opened = nullptr;
  const LSTATUS status =
      RegCreateKeyExW(parent, AsWide(path), 0, nullptr, options, access, nullptr, &opened, nullptr);
  key.reset(status == ERROR_SUCCESS ? opened : nullptr);
  return status;
}

// Null when it cannot be opened.
inline RegistryKey OpenRegistryKey(HKEY parent, const char16_t* path, REGSAM access) noexcept {
  HKEY opened = nullptr;
  const LSTATUS status = RegOpenKeyExW(parent, AsWide(path), 0, access, &opened);
  return RegistryKey(status == ERROR_SUCCESS ? opened : nullptr);
}

// While it lives, the whole process finds `target` in place of a root such as HKEY_CLASSES_ROOT.
class RootRedirection {
 public:
  RootRedirection(HKEY root, HKEY target) noexcept
      : root_(root), made_(RegOverridePredefKey(root, target) == ERROR_SUCCESS) {}
  RootRedirection(const RootRedirection&) = delete;
  RootRedirection& operator=(const RootRedirection&) = delete;
  ~RootRedirection() {
    if (made_) RegOverridePredefKey(root_, nullptr);
  }

  bool IsMade() const { return made_; }

 private:
  HKEY root_;
  bool made_;
};

}  // namespace stratify
