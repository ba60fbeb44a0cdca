#pragma once

// Memory for a library that does not throw: a failure answers null or false and records
// NativeNoMemory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "native/error_state.h"
#include "platform/owner.h"

namespace stratify {

// How many of this thread's allocations have failed, so that a caller can tell a want of memory
// from the other reasons why a call failed.
uint64_t FailedAllocations() noexcept;

// Counts a failed allocation and records NativeNoMemory.
void NoteFailedAllocation() noexcept;

// Runs `step`, which answers whether it succeeded, and sets `ranOutOfMemory` to whether it failed
// while an allocation of this thread failed.
template <typename Step>
bool NotingWantOfMemory(bool& ranOutOfMemory, Step&& step) {
  const uint64_t failedBefore = FailedAllocations();
  const bool succeeded = step();
  ranOutOfMemory = !succeeded && FailedAllocations() != failedBefore;
  return succeeded;
}

// A size of 0 answers null and is no error. The process's new-handler is never called.
void* AllocateBlock(size_t size) noexcept;

// Null, with `block` left as it was, on failure and for a size of 0.
void* ReallocateBlock(void* block, size_t size) noexcept;

void FreeBlock(void* block) noexcept;

using Block = std::unique_ptr<uint8_t[], CallOnDelete<FreeBlock>>;

// ReallocateBlock for an owned block, which may be null.
bool ResizeBlock(Block& block, size_t size) noexcept;

// Runs `step`; false when it ran out of memory.
template <typename Step>
bool TryAllocating(Step&& step) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    NoteFailedAllocation();
    return false;
  }
}

// As std::make_unique, but null when memory runs out.
template <typename T, typename... Arguments>
std::unique_ptr<T> TryMake(Arguments&&... arguments) {
  std::unique_ptr<T> object;
  TryAllocating([&] { object = std::make_unique<T>(std::forward<Arguments>(arguments)...); });
  return object;
}

}  // namespace stratify
