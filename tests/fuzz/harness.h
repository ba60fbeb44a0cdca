#pragma once

// What the fuzzers share. In them a failed expectation of GoogleTest is a crash.

#include <cstddef>
#include <cstdint>

#include "tests/support/bytes.h"
#include "tests/support/native_stream.h"
#include "tests/support/temp_folder.h"

namespace stratify {

// No output may grow beyond this. Past it the stream or the disk is full, which is no finding.
inline constexpr size_t kMaxOutputSize = 8 << 20;

// Each fuzzer defines this.
void Fuzz(Bytes input, const TempFolder& folder);

// Expects every level that `records` open to be closed, and no other.
void ExpectBalancedLevels(const NativeRecords& records);

}  // namespace stratify
