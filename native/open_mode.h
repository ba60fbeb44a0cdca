#pragma once

#include <cstdint>

namespace stratify {

// How a file is open: a sum of the flags below.
using OpenMode = uint32_t;

inline constexpr OpenMode kModeIn = 0x01;
inline constexpr OpenMode kModeOut = 0x02;
inline constexpr OpenMode kModeAtEnd = 0x04;
inline constexpr OpenMode kModeAppend = 0x08;
inline constexpr OpenMode kModeTruncate = 0x10;
inline constexpr OpenMode kModeBinary = 0x20;

// For compound files.
inline constexpr OpenMode kModeSimple = 0x40;
inline constexpr OpenMode kModeTransacted = 0x80;  // Also: neither created nor converted.
inline constexpr OpenMode kModePriority = 0x100;
inline constexpr OpenMode kModeDeleteOnRelease = 0x200;
inline constexpr OpenMode kModeConvert = 0x400;
inline constexpr OpenMode kModeNoScratch = 0x800;

// What others may not do with an open file.
enum class ShareMode { Unknown = 0, Exclusive = 1, DenyWrite = 2, DenyRead = 4, DenyNone = 6 };

}  // namespace stratify
