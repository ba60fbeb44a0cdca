#pragma once

#include <cstdint>

namespace stratify {

// The most that `size` bytes of deflate data can expand to: a run of 258 bytes takes two bits. A
// file that declares more can be refused before memory is set aside for it.
constexpr uint64_t MaxInflatedSize(uint64_t size) { return size * 258 * 4; }

}  // namespace stratify
