/*
 * Replaces the allocation functions of the whole program so that a chosen request can fail. While
 * a FailingAllocator lives, malloc, calloc, realloc and every operator new here ask it first;
 * otherwise they go straight on to the next definition. Only one can be in force at a time, since
 * the constructor overwrites the shared pointer and the destructor clears it.
 */
#include "tests/sweep/posix/failing_allocator.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <new>

namespace stratify {
namespace {

FailingAllocator* current = nullptr;

// Calls the function that the program would use but for this file: the sanitizer's.
template <typename... Arguments>
void* FailOrCall(void* (*&next)(Arguments...), const char* name, Arguments... arguments) {
  if (current && current->Refuses()) {
    errno = ENOMEM;
    return nullptr;
  }
  // Looked up once for each function, at the first request that is not refused, and kept in the
  // caller's static.
  if (!next) next = reinterpret_cast<void* (*)(Arguments...)>(dlsym(RTLD_NEXT, name));
  return next(arguments...);
}

}  // namespace

FailingAllocator::FailingAllocator(size_t n, Shortage shortage) : n_(n), shortage_(shortage) {
  current = this;
}

FailingAllocator::~FailingAllocator() { current = nullptr; }

bool FailingAllocator::Refuses() {
  // Refused requests count too. With n = 3, Once refuses the third alone, Lasting the third and
  // all later ones.
  ++count_;
  return shortage_ == Shortage::Lasting ? count_ >= n_ : count_ == n_;
}

}  // namespace stratify

void* malloc(size_t size) noexcept {
  static void* (*next)(size_t);
  return stratify::FailOrCall(next, "malloc", size);
}

void* calloc(size_t count, size_t size) noexcept {
  static void* (*next)(size_t, size_t);
  return stratify::FailOrCall(next, "calloc", count, size);
}

void* realloc(void* block, size_t size) noexcept {
  static void* (*next)(void*, size_t);
  return stratify::FailOrCall(next, "realloc", block, size);
}

// The sanitizer has a version of its own of each form, and none of them calls malloc.

void* operator new(size_t size) {
  // Going through malloc counts the request once and turns a refusal into bad_alloc.
  if (void* block = malloc(size)) return block;
  throw std::bad_alloc();
}

void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return malloc(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return malloc(size); }

// Blocks from the operators above come from malloc, so they must go back through free: the
// sanitizer reports mismatched pairs.
void operator delete(void* block) noexcept { free(block); }
void operator delete[](void* block) noexcept { free(block); }
void operator delete(void* block, size_t) noexcept { free(block); }
void operator delete[](void* block, size_t) noexcept { free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { free(block); }
