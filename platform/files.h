#pragma once

// Files named by UTF-16 paths.

#include <cstdint>
#include <cstdio>
#include <filesystem>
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

// Replaces a file in one step, by a temporary one that is written beside it first. Until Commit has
// succeeded the target is untouched, and destruction removes the temporary file.
class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Makes the temporary file, with the target's permissions, and opens it for writing; it must be
  // closed before Commit or destruction. The target need not exist, and a symbolic link stands for
  // the file it leads to. Null for a target that is read-only, locked or no ordinary file; throws
  // std::bad_alloc when memory runs out.
  StdioFile Begin(const std::u16string& target);

  // Flushes the temporary file to the disk, then moves it over the target in a way that is on the
  // disk too, so that a power cut leaves the old file or the new one whole. False when the file
  // cannot be flushed or moved; the target is then untouched.
  bool Commit() noexcept;

 private:
  // How many names are tried for the temporary file.
  static constexpr int kMaxAttempts = 1000;

  static constexpr intptr_t kNoFile = -1;

  // A second hold on the temporary file, which outlives the caller's and by which Commit flushes
  // it: a descriptor or a handle.
  intptr_t flushable_ = kNoFile;

  // In the system's own form, so that using them needs no memory.
  std::filesystem::path::string_type target_;
  std::filesystem::path::string_type temporary_;
};

// Makes one level. False when that fails, or when it is there already.
bool MakeDirectory(const std::u16string& path);

// Empty when the system cannot tell.
std::u16string CurrentDirectory();

// The last part of `path` with its extension, without drive or folders.
std::u16string_view FileNameOf(std::u16string_view path) noexcept;

// Whether the system knows `name`, in the ANSI code page, as an MS-DOS device.
bool IsDosDeviceName(const char* name) noexcept;

}  // namespace stratify
