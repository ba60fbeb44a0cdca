#include "platform/com.h"

#include <new>

#include "platform/win32/wide.h"

namespace stratify {

void FreeBstr(BSTR text) noexcept { SysFreeString(text); }

Bstr MakeBstr(std::u16string_view text) {
  Bstr result(SysAllocStringLen(AsWide(text.data()), text.size()));
  if (!result) throw std::bad_alloc();
  return result;
}

std::u16string_view BstrView(BSTR text) noexcept { return {AsUtf16(text), SysStringLen(text)}; }

// RPC_E_CHANGED_MODE says that the thread is in the multithreaded apartment, which it keeps.
// S_FALSE says that it has an apartment already, and counts a use that needs undoing all the same.
ComInitialisation::ComInitialisation() noexcept
    : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComInitialisation::~ComInitialisation() {
  if (initialised_) CoUninitialize();
}

HRESULT CreateCompoundFile(const char16_t* path, DWORD mode, IStorage** storage) noexcept {
  const ComInitialisation com;
  return StgCreateDocfile(AsWide(path), mode, 0, storage);
}

}  // namespace stratify
