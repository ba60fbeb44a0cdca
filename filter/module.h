#pragma once

// The two entry points that need no registry. A program that is linked with the filter calls them
// as a host calls the DLL's.

#include "platform/com.h"

extern "C" {

// The class factory of CLSID_Filter, the only class served.
HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);

// S_FALSE while an object or a factory is alive, or the server is locked.
HRESULT STDMETHODCALLTYPE DllCanUnloadNow();
}
