/*
 * Loads the DLL, finds its exports by name and either calls them or hands them to a FilterClient.
 * A missing file or export throws, so no null address is ever called. The addresses are good only
 * while module_ keeps the library loaded.
 */
#include "tests/support/filter/win32/filter_dll.h"

#include <filesystem>
#include <stdexcept>

#include "platform/win32/module_handle.h"

namespace stratify {

std::u16string BuiltDllPath() {
  std::filesystem::path path = ModulePath(MainModule());
  return path.replace_filename("Stratify.DLL").u16string();
}

FilterDll::FilterDll(const std::u16string& path) : module_(LoadLibraryW(AsWide(path.c_str()))) {
  if (!module_) throw std::runtime_error("cannot load the DLL");
}

template <typename Function>
Function FilterDll::Export(const char* name) const {
  const FARPROC address = GetProcAddress(module_.get(), name);
  if (!address) throw std::runtime_error(std::string("the DLL lacks ") + name);
  // Going through void (*)() avoids compiler warnings about a cast between unlike function types.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

FilterClient FilterDll::NewClient() const {
  return FilterClient(Export<GetClassObjectFunction>("DllGetClassObject"));
}

HRESULT FilterDll::Call(const char* name) const {
  return Export<HRESULT(STDMETHODCALLTYPE*)()>(name)();
}

}  // namespace stratify
