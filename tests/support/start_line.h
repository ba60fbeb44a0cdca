#pragma once

// Lets threads start together: each waits in ArriveAndWait until all of them have come. The
// standard library's barrier of the 32-bit Windows build at times leaves a thread waiting for good
// after the others have gone, so this rests on a mutex and a condition variable.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace stratify {

class StartLine {
 public:
  explicit StartLine(size_t threads) : missing_(threads) {}
  StartLine(const StartLine&) = delete;
  StartLine& operator=(const StartLine&) = delete;

  void ArriveAndWait() {
    std::unique_lock lock(mutex_);
    if (missing_ > 0 && --missing_ == 0) {
      allThere_.notify_all();
      return;
    }
    allThere_.wait(lock, [this] { return missing_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable allThere_;
  size_t missing_;
};

}  // namespace stratify
