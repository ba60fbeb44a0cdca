// The entry points that only the DLL has.

#include "filter/error_reporting.h"
#include "filter/identifiers.h"
#include "platform/win32/registrar.h"
#include "platform/win32/registry_key.h"

namespace stratify {
namespace {

constexpr uint16_t kRegistryScriptId = 101;
constexpr char16_t kProbeKey[] = u"..TestAccKey1234";
constexpr char16_t kUserClassesKey[] = u"Software\\Classes";

HRESULT UpdateRegistry(Registration direction) {
  return RunRegistryScript(kRegistryScriptId,
                           {{"CLSID", GuidText(CLSID_Filter)},
                            {"FIRST_CATEGORY", GuidText(kFirstFilterCategory)},
                            {"SECOND_CATEGORY", GuidText(kSecondFilterCategory)},
                            {"TYPE_LIBRARY", GuidText(kTypeLibrary)}},
                           direction);
}

bool MayWriteClassesRoot() {
  RegistryKey probe;
  CreateRegistryKey(HKEY_CLASSES_ROOT, kProbeKey, KEY_READ | KEY_WRITE, probe);
  if (!probe) return false;
  probe.reset();
  RegDeleteKeyW(HKEY_CLASSES_ROOT, AsWide(kProbeKey));
  return true;
}

// For the whole machine or, for a user who lacks the right to that, for the user alone.
HRESULT UpdateRegistryWhereAllowed(Registration direction) noexcept {
  return GuardHostCall([&] {
    if (MayWriteClassesRoot()) return UpdateRegistry(direction);
    const RegistryKey classes = OpenRegistryKey(HKEY_CURRENT_USER, kUserClassesKey, KEY_ALL_ACCESS);
    if (!classes) return UpdateRegistry(direction);
    const RootRedirection redirection(HKEY_CLASSES_ROOT, classes.get());
    return redirection.IsMade() ? UpdateRegistry(direction) : E_FAIL;
  });
}

}  // namespace
}  // namespace stratify

// The object map and the lock count are constants and statics, with nothing to start or to stop.
// The notices of threads that end stay on: each thread's state goes with its thread.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, void*) { return TRUE; }

extern "C" HRESULT STDMETHODCALLTYPE DllRegisterServer() {
  return stratify::UpdateRegistryWhereAllowed(stratify::Registration::Register);
}

extern "C" HRESULT STDMETHODCALLTYPE DllUnregisterServer() {
  return stratify::UpdateRegistryWhereAllowed(stratify::Registration::Unregister);
}
