#pragma once

#include <csetjmp>
#include <exception>
#include <utility>

namespace stratify {

// The way out of a C library whose error handler may not return. No exception crosses the
// library's frames: it is left by a long jump, and what a callback threw is thrown again outside.
class LibraryGuard {
 public:
  LibraryGuard() = default;
  LibraryGuard(const LibraryGuard&) = delete;
  LibraryGuard& operator=(const LibraryGuard&) = delete;

  // Runs `calls`; false when they were abandoned. The jump runs no destructors, so `calls` and what
  // it calls may hold no object that has one while they are in the library. Runs do not nest.
  template <typename Calls>
  [[nodiscard, gnu::noinline]] bool Run(const Calls& calls) {
    if (setjmp(exit_) == 0) {
      calls();
      return true;
    }
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
    return false;
  }

  // For the library's error handler: ends the current Run.
  [[noreturn]] void Abandon() { std::longjmp(exit_, 1); }

  // For the library's callbacks: answers what `work` does, or has the current Run throw what it
  // threw.
  template <typename Work>
  auto Callback(const Work& work) {
    try {
      return work();
    } catch (...) {
      thrown_ = std::current_exception();
    }
    Abandon();
  }

 private:
  std::jmp_buf exit_;
  std::exception_ptr thrown_;
};

}  // namespace stratify
