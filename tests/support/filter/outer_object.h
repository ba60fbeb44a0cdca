#pragma once

#include "platform/com_server.h"

namespace stratify {

// The least object that can aggregate another, for a test to keep on its stack.
struct OuterObject : IUnknown {
  ULONG references = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    return HandOutInterface(iid == IID_IUnknown ? this : nullptr, object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

// The interface `iid` of `object`; null when it has none.
template <typename Interface = IUnknown>
ComPtr<Interface> Query(IUnknown& object, REFIID iid) {
  ComPtr<Interface> found;
  object.QueryInterface(iid, found.PutVoid());
  return found;
}

}  // namespace stratify
