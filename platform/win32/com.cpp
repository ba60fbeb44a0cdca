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

ComInitialisation::ComInitialisation() noexcept {
  if (SUCCEEDED(CoInitialize(nullptr))) initialisedThread_ = GetCurrentThreadId();
}

ComInitialisation::~ComInitialisation() {
  if (initialisedThread_ == GetCurrentThreadId()) CoUninitialize();
}

HRESULT CreateCompoundFile(const char16_t* path, DWORD mode, IStorage** storage) noexcept {
  return StgCreateDocfile(AsWide(path), mode, 0, storage);
}

}  // namespace stratify
