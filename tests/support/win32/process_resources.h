#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

namespace stratify {

// What the process holds of the system's limited resources, to compare before and after a run of
// calls that should give back all that they take.
struct ProcessResources {
  DWORD firstFreeTlsIndex;
  uintptr_t nextHandle;  // The system hands out the lowest free handle.
  size_t heapBytes;      // In use, over all of the process's heaps.
};

ProcessResources ProcessResourcesNow();

}  // namespace stratify
