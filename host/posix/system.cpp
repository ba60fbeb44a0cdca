/*
 * Reaches the filter by a direct call to its entry point, and writes UTF-8 to the stream
 * unchanged.
 */
#include "host/system.h"

#include "filter/module.h"

namespace stratify {

HRESULT GetFilterClassObject(REFCLSID clsid, IClassFactory** factory) {
  return DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory));
}

void Print(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace stratify
