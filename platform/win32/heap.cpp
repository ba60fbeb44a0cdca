/*
 * Asks the C run time to give unused heap memory back.
 */
#include "platform/heap.h"

#include <malloc.h>

namespace stratify {

void ReturnFreeHeapMemory() noexcept { _heapmin(); }

}  // namespace stratify
