#pragma once

namespace stratify {

// While it lives, a C runtime function that is given a bad parameter returns its error instead of
// ending the process. The handler that it replaces comes back when the last guard of the process,
// on whatever thread, is destroyed.
class InvalidParameterGuard {
 public:
  InvalidParameterGuard() noexcept;
  InvalidParameterGuard(const InvalidParameterGuard&) = delete;
  InvalidParameterGuard& operator=(const InvalidParameterGuard&) = delete;
  ~InvalidParameterGuard();
};

}  // namespace stratify
