#pragma once

// Takes the place of operator new, malloc, calloc and realloc, in the C libraries too.

#include <cstddef>

namespace stratify {

enum class Shortage { Once, Lasting };

// While it lives, allocation number `n`, counted from 1, fails; so do all later ones when the
// shortage lasts. One at a time.
class FailingAllocator {
 public:
  FailingAllocator(size_t n, Shortage shortage);
  FailingAllocator(const FailingAllocator&) = delete;
  FailingAllocator& operator=(const FailingAllocator&) = delete;
  ~FailingAllocator();

  bool HasStruck() const { return count_ >= n_; }

  // The allocations so far.
  size_t Count() const { return count_; }

  // Counts an allocation, and answers whether it is to fail.
  bool Refuses();

 private:
  size_t n_;
  Shortage shortage_;
  size_t count_ = 0;
};

}  // namespace stratify
