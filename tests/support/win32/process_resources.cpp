/*
 * Takes a TLS index and an event handle and gives each back at once, so that their values show
 * what is free next, then adds up the busy blocks of the heaps.
 */
#include "tests/support/win32/process_resources.h"

#include <algorithm>
#include <iterator>

namespace stratify {

ProcessResources ProcessResourcesNow() {
  ProcessResources taken{TlsAlloc(), 0, 0};
  TlsFree(taken.firstFreeTlsIndex);
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  taken.nextHandle = reinterpret_cast<uintptr_t>(event);
  CloseHandle(event);
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(std::size(heaps), heaps);
  for (DWORD i = 0; i < std::min<DWORD>(count, std::size(heaps)); ++i) {
    // Keeps other threads from changing the heap during the walk.
    HeapLock(heaps[i]);
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) taken.heapBytes += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return taken;
}

}  // namespace stratify
