/*
 * Gives the DLL its entry points: class requests are answered from a table of one class, and
 * unloading is refused while the module is locked.
 */
#include "filter/module.h"

#include "filter/filter.h"
#include "platform/com_server.h"

namespace stratify {
namespace {

constexpr ObjectMapEntry kObjectMap[] = {{CLSID_Filter, CreateComObject<CFilter>}};

}  // namespace
}  // namespace stratify

HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return stratify::GetClassObject(stratify::kObjectMap, clsid, iid, object);
}

HRESULT STDMETHODCALLTYPE DllCanUnloadNow() { return stratify::IsModuleLocked() ? S_FALSE : S_OK; }
