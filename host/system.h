#pragma once

// What the stand-in host does differently on each system.

#include <cstdio>
#include <string_view>

#include "platform/com.h"

namespace stratify {

// Asks the filter's module for a class factory. On Windows that is the DLL beside the program,
// which then stays loaded; throws Failure when it does not load.
HRESULT GetFilterClassObject(REFCLSID clsid, IClassFactory** factory);

// Writes UTF-8 to stdout or stderr. A failure shows in the stream's error state.
void Print(std::FILE* stream, std::string_view text);

}  // namespace stratify
