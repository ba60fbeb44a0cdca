/*
 * Wraps the C heap so that a failure is counted and recorded instead of thrown.
 */
#include "native/memory.h"

#include <cstdlib>

namespace stratify {

uint64_t FailedAllocations() noexcept { return nativeErrorState().failedAllocations; }

void NoteFailedAllocation() noexcept {
  ++nativeErrorState().failedAllocations;
  SetError(NativeNoMemory, 0);
}

void* AllocateBlock(size_t size) noexcept { return ReallocateBlock(nullptr, size); }

void* ReallocateBlock(void* block, size_t size) noexcept {
  // Answered before std::realloc, which may free the block for a size of 0.
  if (size == 0) return nullptr;
  void* resized = std::realloc(block, size);
  if (!resized) NoteFailedAllocation();
  return resized;
}

void FreeBlock(void* block) noexcept { std::free(block); }

bool ResizeBlock(Block& block, size_t size) noexcept {
  // Ownership is given up first, because a successful std::realloc has already disposed of the old
  // block and the owner must not free it again. On failure the old block goes back to its owner.
  uint8_t* old = block.release();
  auto* resized = static_cast<uint8_t*>(ReallocateBlock(old, size));
  block.reset(resized ? resized : old);
  return resized != nullptr;
}

}  // namespace stratify
