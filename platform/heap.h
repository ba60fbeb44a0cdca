#pragma once

// The C heap keeps the blocks that it is given back for later requests of their size. A tree of
// many small blocks, once freed, then stays with the process while the large blocks wanted next
// come from elsewhere.

namespace stratify {

// Returns to the system what the C heap holds free, as far as it can. Never fails.
void ReturnFreeHeapMemory() noexcept;

}  // namespace stratify
