#include "platform/com_server.h"

#include <algorithm>
#include <atomic>

namespace stratify {
namespace {

// Atomic, as each of the host's apartments may have objects of its own.
std::atomic<int32_t> moduleLocks = 0;

class ClassFactory : public IClassFactory {
 public:
  explicit ClassFactory(ObjectMapEntry::Creator create) : create_(create) {}

  IUnknown* FindInterface(REFIID iid) noexcept {
    return iid == IID_IUnknown || iid == IID_IClassFactory ? this : nullptr;
  }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    return create_(outer, iid, object);
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    moduleLocks += lock ? 1 : -1;
    return S_OK;
  }

 private:
  ObjectMapEntry::Creator create_;
};

}  // namespace

bool IsModuleLocked() noexcept { return moduleLocks != 0; }

ModuleLock::ModuleLock() noexcept { ++moduleLocks; }

ModuleLock::~ModuleLock() { --moduleLocks; }

HRESULT HandOutInterface(IUnknown* found, void** object) noexcept {
  if (!object) return E_POINTER;
  *object = found;
  if (!found) return E_NOINTERFACE;
  found->AddRef();
  return S_OK;
}

HRESULT GetClassObject(std::span<const ObjectMapEntry> objectMap, REFCLSID clsid, REFIID iid,
                       void** object) noexcept {
  if (!object) return E_POINTER;
  *object = nullptr;
  const auto entry = std::ranges::find_if(
      objectMap, [&](const ObjectMapEntry& candidate) { return candidate.clsid == clsid; });
  if (entry == objectMap.end()) return CLASS_E_CLASSNOTAVAILABLE;
  return ComObject<ClassFactory>::Create(iid, object, entry->create);
}

}  // namespace stratify
