#pragma once

// Takes the place of fsync.

#include <functional>

namespace stratify {

// While it lives, each fsync first asks `fails` whether it is to fail, as on a failing disk. One at
// a time.
class FlushHook {
 public:
  using Verdict = std::function<bool(int descriptor)>;

  explicit FlushHook(Verdict fails);
  FlushHook(const FlushHook&) = delete;
  FlushHook& operator=(const FlushHook&) = delete;
  ~FlushHook();

  bool Fails(int descriptor) const { return fails_(descriptor); }

 private:
  Verdict fails_;
};

}  // namespace stratify
