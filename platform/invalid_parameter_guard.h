#pragma once

namespace stratify {

// While it lives, a C runtime function that is given a bad parameter returns its error instead of
// ending the process.
class InvalidParameterGuard {
 public:
  InvalidParameterGuard() noexcept;
  InvalidParameterGuard(const InvalidParameterGuard&) = delete;
  InvalidParameterGuard& operator=(const InvalidParameterGuard&) = delete;
  ~InvalidParameterGuard();

 private:
  [[maybe_unused]] void (*previousHandler_)() = nullptr;
};

}  // namespace stratify
