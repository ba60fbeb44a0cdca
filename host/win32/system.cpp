/*
 * Loads the filter's DLL at run time and writes text so that both consoles and redirected output
 * get it right.
 */
#include "host/system.h"

#include <io.h>

#include <filesystem>
#include <string>

#include "host/failure.h"
#include "platform/unicode.h"
#include "platform/win32/module_handle.h"

namespace stratify {

HRESULT GetFilterClassObject(REFCLSID clsid, IClassFactory** factory) {
  // A full path beside the program, so the DLL search order plays no part.
  const std::filesystem::path path =
      std::filesystem::path(ModulePath(MainModule())).replace_filename("Stratify.DLL");
  const HMODULE module = LoadLibraryW(path.c_str());
  const FARPROC entry = module ? GetProcAddress(module, "DllGetClassObject") : nullptr;
  // One test covers both a DLL that does not load and one that lacks the entry point.
  if (!entry) throw Failure("Cannot load", path.u16string());
  const auto getClassObject =
      reinterpret_cast<LPFNGETCLASSOBJECT>(reinterpret_cast<void (*)()>(entry));
  // The module is not freed, because the factory's code lives in it.
  return getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory));
}

void Print(std::FILE* stream, std::string_view text) {
  // A console would read bytes in its own code page.
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  // GetConsoleMode succeeds only for a console. A file or a pipe fails it and gets the UTF-8 bytes
  // as they are.
  if (DWORD ignored; GetConsoleMode(handle, &ignored)) {
    const std::u16string units = Utf8ToUtf16(text);
    WriteConsoleW(handle, units.data(), units.size(), &ignored, nullptr);
  } else {
    std::fwrite(text.data(), 1, text.size(), stream);
  }
}

}  // namespace stratify
