#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/owner.h"

namespace stratify {

inline void FreeHeapBlock(void* block) noexcept { std::free(block); }

// Bytes from the C allocator, which can grow them in place and hand them out already cleared.
using HeapBlock = std::unique_ptr<uint8_t, CallOnDelete<FreeHeapBlock>>;

}  // namespace stratify
