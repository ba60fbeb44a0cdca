/*
 * Has the C library give unused heap memory back to the system, keeping no spare room at the top.
 */
#include "platform/heap.h"

#include <malloc.h>

namespace stratify {

void ReturnFreeHeapMemory() noexcept { malloc_trim(0); }

}  // namespace stratify
