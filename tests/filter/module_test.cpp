/*
 * Tests the module through its COM entry points: it gets a class factory, creates filters with it,
 * plain or aggregated, and asks DllCanUnloadNow whether anything is still held. That answer covers
 * the whole module, so the tests share it, and a reference left over from one would upset the
 * next.
 */
#include "filter/module.h"

#include <gmock/gmock.h>

#include "filter/host_interface.h"
#include "tests/support/filter/outer_object.h"

namespace stratify {
namespace {

ComPtr<IClassFactory> Factory() {
  ComPtr<IClassFactory> factory;
  EXPECT_EQ(DllGetClassObject(CLSID_Filter, IID_IClassFactory, factory.PutVoid()), S_OK);
  return factory;
}

TEST(Module, RefusesWhatItDoesNotServeAndKeepsNothingOfIt) {
  OuterObject outer;
  void* object = nullptr;
  const auto refuses = [&](HRESULT expected, auto call) {
    // The pointer starts out non-null, so finding null afterwards proves that the refusing call
    // cleared it.
    object = &outer;
    return call() == expected && object == nullptr;
  };
  EXPECT_TRUE(refuses(CLASS_E_CLASSNOTAVAILABLE,
                      [&] { return DllGetClassObject(kTypeLibrary, IID_IUnknown, &object); }));
  EXPECT_TRUE(refuses(E_NOINTERFACE,
                      [&] { return DllGetClassObject(CLSID_Filter, IID_IKTFilter, &object); }));
  EXPECT_TRUE(refuses(E_NOINTERFACE,
                      [&] { return Factory()->CreateInstance(nullptr, IID_IStream, &object); }));
  EXPECT_TRUE(refuses(CLASS_E_NOAGGREGATION,
                      [&] { return Factory()->CreateInstance(&outer, IID_IKTFilter, &object); }));
  EXPECT_EQ(DllGetClassObject(CLSID_Filter, IID_IClassFactory, nullptr), E_POINTER);
  EXPECT_EQ(Factory()->CreateInstance(nullptr, IID_IKTFilter, nullptr), E_POINTER);
  EXPECT_EQ(Factory()->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
  // The temporary factories are gone by now, so S_FALSE here would mean that a refusal had leaked
  // a reference.
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Module, StaysForFactoriesObjectsAndLocks) {
  ComPtr<IClassFactory> factory = Factory();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  ComPtr<IKTFilter> filter;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IKTFilter, filter.PutVoid()), S_OK);
  factory.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  filter.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  // This factory is released at the end of the statement, which leaves the lock alone to hold the
  // module.
  Factory()->LockServer(true);
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  Factory()->LockServer(false);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST(Module, MakesAPlainFilterWithOneIdentity) {
  ComPtr<ISupportErrorInfo> errors;
  ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_ISupportErrorInfo, errors.PutVoid()), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IKTFilter), S_OK);
  EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IUnknown), S_FALSE);
  // COM identifies an object by its IUnknown pointer, which must be the same from whichever
  // interface it is asked.
  const ComPtr<IUnknown> filter = Query(*errors, IID_IKTFilter);
  ASSERT_TRUE(filter);
  EXPECT_EQ(Query(*errors, IID_IUnknown).Get(), filter.Get());
}

TEST(Module, MakesAnAggregatedFilterPartOfTheOuterObject) {
  OuterObject outer;
  ComPtr<IUnknown> inner;
  ASSERT_EQ(Factory()->CreateInstance(&outer, IID_IUnknown, inner.PutVoid()), S_OK);
  EXPECT_EQ(Query(*inner, IID_IUnknown).Get(), inner.Get());
  // The outer object owns the inner one, so a counted reference back to it would be a cycle that
  // never ends.
  EXPECT_EQ(outer.references, 0u);
  for (const IID& iid : {IID_IKTFilter, IID_ISupportErrorInfo}) {
    const ComPtr<IUnknown> part = Query(*inner, iid);
    // A part counts its references on the outer object. The count is 1 in both rounds because each
    // part is released before the next.
    EXPECT_EQ(outer.references, 1u);
    EXPECT_EQ(Query(*part, IID_IUnknown).Get(), &outer);
  }
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  inner.Reset();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

}  // namespace
}  // namespace stratify
