#pragma once

// Files named by UTF-16 paths.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/owner.h"

namespace stratify {

inline void CloseStdioFile(std::FILE* file) noexcept { std::fclose(file); }

using StdioFile = std::unique_ptr<std::FILE, CallOnDelete<CloseStdioFile>>;

// As fopen; null on failure.
StdioFile OpenStdioFile(const std::u16string& path, const char* mode);

// As fseek and ftell, in 64 bits everywhere.
bool SeekStdioFile(std::FILE* file, int64_t offset, int origin) noexcept;
std::optional<int64_t> TellStdioFile(std::FILE* file) noexcept;

bool RemoveFile(const std::u16string& path);

// The last part of `path` with its extension, without drive or folders.
std::u16string_view FileNameOf(std::u16string_view path) noexcept;

// Whether the system knows `name`, in the ANSI code page, as an MS-DOS device.
bool IsDosDeviceName(const char* name) noexcept;

}  // namespace stratify
