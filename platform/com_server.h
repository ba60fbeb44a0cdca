#pragma once

// What an in-process COM server is made of: objects, their class factory and the module's locks.
//
// A class to be served derives from its interfaces, leaves IUnknown's methods open, and has
//   IUnknown* FindInterface(REFIID iid) noexcept;
// which answers null for an interface that it lacks, and adds no reference. Objects belong to one
// thread.

#include <new>
#include <span>

#include "platform/com.h"

namespace stratify {

// Whether an object is alive or a client has locked the server, so that the module has to stay.
bool IsModuleLocked() noexcept;

// Keeps the module locked while it lives.
class ModuleLock {
 public:
  ModuleLock() noexcept;
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;
  ~ModuleLock();
};

// QueryInterface's answer when it has `found` this, or null.
HRESULT HandOutInterface(IUnknown* found, void** object) noexcept;

// Adds the reference count to `Base`. The lock comes first so that it goes last.
template <typename Base>
class ComObject final : ModuleLock, public Base {
 public:
  // Answers the interface `iid` of a new object.
  template <typename... Arguments>
  static HRESULT Create(REFIID iid, void** object, Arguments... arguments) noexcept {
    try {
      return ComPtr<ComObject>::Share(new ComObject(arguments...))->QueryInterface(iid, object);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return HandOutInterface(this->FindInterface(iid), object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  using Base::Base;

  ULONG references_ = 0;
};

// A `Class` inside an outer object. This is the unknown by which the outer object owns it; its
// other interfaces share the outer object's identity and references.
template <typename Class>
class Aggregated : public IUnknown {
 public:
  explicit Aggregated(IUnknown* outer) : inner_(outer) {}

  IUnknown* FindInterface(REFIID iid) noexcept {
    return iid == IID_IUnknown ? this : inner_.FindInterface(iid);
  }

 private:
  class Inner final : public Class {
   public:
    explicit Inner(IUnknown* outer) : outer_(outer) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
      return outer_->QueryInterface(iid, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return outer_->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return outer_->Release(); }

   private:
    IUnknown* outer_;
  };

  Inner inner_;
};

// A new `Class`: a plain one, or one aggregated by `outer`.
template <typename Class>
HRESULT CreateComObject(IUnknown* outer, REFIID iid, void** object) noexcept {
  if (!outer) return ComObject<Class>::Create(iid, object);
  if (iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  return ComObject<Aggregated<Class>>::Create(iid, object, outer);
}

// A class that the module serves.
struct ObjectMapEntry {
  using Creator = HRESULT (*)(IUnknown* outer, REFIID iid, void** object) noexcept;

  CLSID clsid;
  Creator create;
};

// DllGetClassObject over `objectMap`.
HRESULT GetClassObject(std::span<const ObjectMapEntry> objectMap, REFCLSID clsid, REFIID iid,
                       void** object) noexcept;

}  // namespace stratify
