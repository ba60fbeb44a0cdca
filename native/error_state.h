#pragma once

// The native library answers false and leaves the reason here, for whoever debugs it. Each thread
// has a state of its own.

#include <cstdint>
#include <string_view>

namespace stratify {

enum NativeError : int32_t {
  NativeNoMemory = 103,
  NativeCompressionFailed = 27655,
  NativeCompressedReadFailed = 27656,
  NativeCompressedWriteFailed = 27657,
  NativeReadFailed = 28880,  // Also: not allowed inside a compressed section.
  NativeWriteFailed = 28881,
  NativeInvalidPath = 29700,
  NativeOpenFailed = 29703,
  NativeMemFileReadPastEnd = 29704,
  NativeMemFileSeekPastEnd = 29705,
  NativeMemFileLeftOpen = 29706,
  NativeMemFileNotOpen = 29707,
  NativeMemFileNoBlock = 29709,
  NativeMemFileNotWritable = 29712,
  NativeMemFileNotReadable = 29713,
  NativeMemFileEmptyBlock = 29716,
  NativeMemFileNoHandle = 29717,
  NativeBadStream = 29726,
  NativeErrorStateBusy = 30629,
};

struct SourceLocation {
  const char* file = "Unknown.File";
  int line = 0;
};

struct NativeErrorState {
  enum class Kind { None = 0, WithText = 1, IdOnly = 2 };

  int32_t number = 0;
  int32_t lastNumber = 0;
  Kind kind = Kind::None;
  int32_t extra = 0;
  char text[256] = {};
  bool busy = false;               // SetError is recording.
  bool clear = true;               // Nothing has been recorded yet.
  uint64_t failedAllocations = 0;  // Counted whatever else was recorded.
  SourceLocation assertion;
};

// This thread's state. A thread that cannot get memory for one shares a spare with any other such.
NativeErrorState& nativeErrorState() noexcept;

// Records an error over whatever was recorded before.
void SetError(int32_t id, std::string_view text, int32_t extra) noexcept;

// Records an error only when it is the first.
void SetError(int32_t id, int32_t extra) noexcept;

// Records a text under the number 0.
void SetErrorText(std::string_view text) noexcept;

// Records that the check at `nativeErrorState().assertion` failed, and resets that location.
void ReportAssertion() noexcept;

// Reports the failed check at `location` and answers false.
bool FailCheck(SourceLocation location) noexcept;

}  // namespace stratify
