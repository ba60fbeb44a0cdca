#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/zip_item_info.h"
#include "common/zip_result.h"
#include "common/zip_source_stream.h"

namespace stratify {

struct ZipHandle;

// The result of this thread's last call on an archive. Throws std::bad_alloc on a thread's first
// use when no memory is left.
ZipResult& ZipLastError();

// Where a member goes: into an open file, which stays open, or into the file of a name in the ANSI
// code page. A name that is not absolute counts from the directory that was the current one when
// the archive was opened.
using ZipTarget = std::variant<std::FILE*, std::string>;

// Reads a zip archive of stored and deflated members. Running out of memory, in minizip and zlib
// too, throws std::bad_alloc; every other failure is a result.
class MemZipArchive {
 public:
  // The index under which ItemInfo gives the number of members, as `index`.
  static constexpr int32_t kWholeArchive = -1;

  // Null on failure. A password helps only where minizip was built to decrypt.
  static std::unique_ptr<ZipHandle> OpenFrom(const ZipSource& source,
                                             const char* password = nullptr);
  static std::unique_ptr<ZipHandle> OpenFromMemory(std::span<const uint8_t> block,
                                                   const char* password = nullptr);

  // Ends an extraction that is under way.
  static ZipResult ItemInfo(ZipHandle* handle, int32_t index, ZipItemInfo& info);

  // More: the buffer is full, and the next call with this index goes on. Ok: the member has ended,
  // with the size and the CRC that it declares.
  static ZipResult ExtractToMemory(ZipHandle* handle, int32_t index, std::span<uint8_t> buffer);

  // A file of a name gets the directories it needs and the member's attributes, and replaces
  // what was there once it is whole. A directory member makes directories only.
  static ZipResult ExtractToFile(ZipHandle* handle, int32_t index, const ZipTarget& target);

  // Frees an archive's handle, as dropping it does.
  static ZipResult Close(std::unique_ptr<ZipHandle>& handle);

  MemZipArchive() = default;
  MemZipArchive(const MemZipArchive&) = delete;
  MemZipArchive& operator=(const MemZipArchive&) = delete;

  ZipResult Open(const ZipSource& source, const char* password);

 private:
  static constexpr int32_t kNone = -1;

  struct CloseReader {
    void operator()(void* reader) const noexcept;
  };

  ZipResult Describe(int32_t index, ZipItemInfo& info);
  ZipResult ReadInfo(int32_t index, ZipItemInfo& info);
  ZipResult Extract(int32_t index, std::span<uint8_t> buffer);
  ZipResult ExtractTo(int32_t index, const ZipTarget& target);
  ZipResult ExtractToNamedFile(const ZipItemInfo& info, std::string_view name);
  ZipResult ExtractToOpenFile(const ZipItemInfo& info, std::FILE* file);

  bool GoTo(int32_t index);
  ZipResult OpenMember(int32_t index);
  ZipResult ReadMember(std::span<uint8_t> buffer);
  void CloseMember();

  ZipSourceStream stream_;
  std::unique_ptr<void, CloseReader> reader_;
  std::optional<std::string> password_;
  std::u16string baseDirectory_;
  int32_t memberCount_ = 0;
  int32_t readerIndex_ = kNone;  // The member that minizip is at.
  std::optional<ZipItemInfo> cachedInfo_;

  // The member being extracted.
  int32_t currentMember_ = kNone;
  uint64_t bytesLeft_ = 0;
  bool encrypted_ = false;
};

struct ZipHandle {
  static constexpr int32_t kArchive = 1;

  int32_t kind = kArchive;
  MemZipArchive archive;
};

}  // namespace stratify
