/*
 * Reads zip archives through minizip and hands out their members piece by piece or as files. Calls
 * on a handle pass through WithArchive, which checks the handle and records the result as the last
 * error, and the archive inside the handle does the work. minizip has one place in the directory
 * and one open member at a time: `readerIndex_` follows the first, and `currentMember_` names the
 * member that a series of Extract calls is reading. Describing or opening a member closes the one
 * that was open, which ends such a series.
 */
#include "common/zip_archive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <new>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/per_thread.h"

namespace stratify {
namespace {

constexpr size_t kMaxNameLength = 259;
constexpr size_t kExtractionBufferSize = 16384;
constexpr uint32_t kEncryptedFlag = 1;
constexpr uint32_t kStored = 0;

struct LastError {
  ZipResult result = ZipResult::Ok;
};

constinit PerThread<LastError> lastErrors;

// minizip's origins go to the stream's Seek unconverted, next to the plain SEEK_SET in ReadInfo,
// so both sets must agree.
static_assert(ZLIB_FILEFUNC_SEEK_SET == SEEK_SET && ZLIB_FILEFUNC_SEEK_CUR == SEEK_CUR &&
              ZLIB_FILEFUNC_SEEK_END == SEEK_END);

ZipSourceStream& StreamOf(void* stream) { return *static_cast<ZipSourceStream*>(stream); }

unzFile OpenReader(ZipSourceStream& source) {
  zlib_filefunc64_def functions{};
  // minizip copies the function table but keeps this pointer, so the stream must stay where it is
  // for as long as the reader exists.
  functions.opaque = &source;
  // The source is open already, so opening merely answers it as the stream, and closing leaves it
  // to its owner.
  functions.zopen64_file = [](void* opaque, const void*, int) { return opaque; };
  functions.zread_file = [](void*, void* stream, void* buffer, uLong size) -> uLong {
    return StreamOf(stream).Read({static_cast<uint8_t*>(buffer), size});
  };
  functions.ztell64_file = [](void*, void* stream) -> ZPOS64_T { return StreamOf(stream).Tell(); };
  functions.zseek64_file = [](void*, void* stream, ZPOS64_T offset, int origin) -> long {
    return StreamOf(stream).Seek(static_cast<int64_t>(offset), origin);
  };
  functions.zclose_file = [](void*, void*) { return 0; };
  functions.zerror_file = [](void*, void* stream) -> int { return StreamOf(stream).HasError(); };

  // minizip gives no reason for failing here, but malloc leaves one behind.
  errno = 0;
  const unzFile reader = unzOpen2_64("", &functions);
  if (!reader && errno == ENOMEM) throw std::bad_alloc();
  return reader;
}

// Passes on what minizip answered, unless that says it ran out of memory.
int ThrowIfOutOfMemory(int answer) {
  // minizip answers UNZ_INTERNALERROR when it cannot allocate the state of a member, and passes on
  // zlib's Z_MEM_ERROR.
  if (answer == UNZ_INTERNALERROR || answer == Z_MEM_ERROR) throw std::bad_alloc();
  return answer;
}

// The frame of every call on a handle.
template <typename Work>
ZipResult WithArchive(ZipHandle* handle, const Work& work) {
  if (!handle) return ZipLastError() = ZipResult::BadArgument;
  if (handle->kind != ZipHandle::kArchive) return ZipLastError() = ZipResult::NotAnArchiveHandle;
  // The work runs before the assignment, so when it throws the last error stays as it was.
  return ZipLastError() = work(handle->archive);
}

// Makes the directories that `path` names before its separators, as far as that goes.
void MakeDirectoriesOf(const std::u16string& path) {
  // "/a/b/c.txt" makes "/a" and "/a/b". The search starts at 1 so that a leading separator does
  // not name an empty directory.
  for (size_t end = path.find(u'/', 1); end != path.npos; end = path.find(u'/', end + 1)) {
    MakeDirectory(path.substr(0, end));
  }
}

}  // namespace

ZipResult& ZipLastError() { return lastErrors.Get().result; }

std::unique_ptr<ZipHandle> MemZipArchive::OpenFrom(const ZipSource& source, const char* password) {
  auto handle = std::make_unique<ZipHandle>();
  ZipLastError() = handle->archive.Open(source, password);
  // A failed opening gives a null handle, and the reason remains in ZipLastError.
  if (ZipLastError() != ZipResult::Ok) handle.reset();
  return handle;
}

std::unique_ptr<ZipHandle> MemZipArchive::OpenFromMemory(std::span<const uint8_t> block,
                                                         const char* password) {
  return OpenFrom(block, password);
}

ZipResult MemZipArchive::ItemInfo(ZipHandle* handle, int32_t index, ZipItemInfo& info) {
  // Cleared before the handle is checked, so a refused call leaves no old values behind.
  info = {};
  return WithArchive(handle, [&](MemZipArchive& self) { return self.Describe(index, info); });
}

ZipResult MemZipArchive::ExtractToMemory(ZipHandle* handle, int32_t index,
                                         std::span<uint8_t> buffer) {
  return WithArchive(handle, [&](MemZipArchive& self) { return self.Extract(index, buffer); });
}

ZipResult MemZipArchive::ExtractToFile(ZipHandle* handle, int32_t index, const ZipTarget& target) {
  return WithArchive(handle, [&](MemZipArchive& self) { return self.ExtractTo(index, target); });
}

ZipResult MemZipArchive::Close(std::unique_ptr<ZipHandle>& handle) {
  return WithArchive(handle.get(), [&](MemZipArchive&) {
    // This destroys the archive that WithArchive still refers to, so nothing may touch it
    // afterwards. A handle of another kind does not get here and stays with the caller.
    handle.reset();
    return ZipResult::Ok;
  });
}

void MemZipArchive::CloseReader::operator()(void* reader) const noexcept { unzClose(reader); }

ZipResult MemZipArchive::Open(const ZipSource& source, const char* password) {
  if (reader_) return ZipResult::AlreadyOpen;
  password_ = password ? std::optional<std::string>(password) : std::nullopt;
  // Kept from the time of opening, so that a later change of directory does not move the targets
  // of relative names.
  baseDirectory_ = CurrentDirectory();
  stream_ = {};
  if (const ZipResult result = stream_.Open(source); result != ZipResult::Ok) return result;
  if (!stream_.CanSeek()) return ZipResult::CannotSeek;

  // The reader stays local until every check has passed. A failed Open therefore closes it and
  // leaves `reader_` null, and Open can be called again.
  decltype(reader_) reader(OpenReader(stream_));
  unz_global_info64 archive;
  if (!reader || unzGetGlobalInfo64(reader.get(), &archive) != UNZ_OK ||
      archive.number_entry > INT32_MAX) {
    return ZipResult::CannotOpen;
  }
  memberCount_ = static_cast<int32_t>(archive.number_entry);
  reader_ = std::move(reader);
  return ZipResult::Ok;
}

ZipResult MemZipArchive::Describe(int32_t index, ZipItemInfo& info) {
  if (index < kWholeArchive || index >= memberCount_) return ZipResult::BadArgument;
  // Needed even when the cache has the answer: the next Extract starts its member from the
  // beginning either way.
  CloseMember();
  if (index == kWholeArchive) {
    // For the archive as a whole, the index field carries the number of members.
    info.index = memberCount_;
    return ZipResult::Ok;
  }
  // One record is kept, so that asking for a member's details and then extracting it to a file
  // reads them once.
  if (!cachedInfo_ || cachedInfo_->index != index) {
    ZipItemInfo read;
    const ZipResult result = ReadInfo(index, read);
    CloseMember();
    if (result != ZipResult::Ok) return result;
    cachedInfo_ = std::move(read);
  }
  info = *cachedInfo_;
  return ZipResult::Ok;
}

ZipResult MemZipArchive::ReadInfo(int32_t index, ZipItemInfo& info) {
  const unzFile reader = reader_.get();
  unz_file_info64 entry;
  // minizip adds no terminator to a name that fills the length it is given. The spare zero at the
  // end supplies it, and longer names are cut.
  char name[kMaxNameLength + 1] = {};
  if (!GoTo(index) ||
      unzGetCurrentFileInfo64(reader, &entry, name, kMaxNameLength, nullptr, 0, nullptr, 0) !=
          UNZ_OK ||
      entry.compressed_size > UINT32_MAX || entry.uncompressed_size > UINT32_MAX) {
    return ZipResult::Failed;
  }

  // Opening the member is what has minizip check the local header.
  if (ThrowIfOutOfMemory(unzOpenCurrentFile2(reader, nullptr, nullptr, /*raw=*/true)) != UNZ_OK) {
    return ZipResult::BadLocalHeader;
  }
  // minizip itself would look for the extra field in the wrong place when something comes before
  // the archive. It ends where the member's data begins.
  std::vector<uint8_t> extra(unzGetLocalExtrafield(reader, nullptr, 0));
  // With the data at byte 150 and an extra field of 20 bytes, the field is read from byte 130.
  const uint64_t extraOffset = unzGetCurrentFileZStreamPos64(reader) - extra.size();
  if (stream_.Seek(static_cast<int64_t>(extraOffset), SEEK_SET) != 0 ||
      stream_.Read(extra) != extra.size()) {
    return ZipResult::ReadFailed;
  }

  info = {.index = index,
          .name = std::string(CleanZipName(name)),
          .attributes = ZipAttributes(entry.version, entry.external_fa),
          .times = ZipTimes(entry.dosDate, extra),
          .compressedSize = static_cast<uint32_t>(entry.compressed_size),
          .uncompressedSize = static_cast<uint32_t>(entry.uncompressed_size)};
  return ZipResult::Ok;
}

// Each call goes on where the last one with the same index stopped. A member of 10 bytes read into
// 4-byte buffers answers More, More, then Ok with the last 2 bytes, and a further call answers Ok
// without data.
ZipResult MemZipArchive::Extract(int32_t index, std::span<uint8_t> buffer) {
  // Without the first test, kNone would pass for the current member whenever there is none.
  if (index == kNone || index != currentMember_) {
    if (const ZipResult result = OpenMember(index); result != ZipResult::Ok) return result;
  } else if (bytesLeft_ == 0) {
    // The previous call delivered the end. This one only closes the series, and the next starts
    // the member over.
    CloseMember();
    return ZipResult::Ok;
  }
  // The member stays the current one only if this read delivers something.
  currentMember_ = kNone;
  const bool isEmpty = bytesLeft_ == 0;
  const ZipResult result = ReadMember(buffer);
  if (!isEmpty && (result == ZipResult::Ok || result == ZipResult::More)) currentMember_ = index;
  return result;
}

ZipResult MemZipArchive::ExtractTo(int32_t index, const ZipTarget& target) {
  // Describe accepts kWholeArchive, which is negative and names nothing that could be extracted.
  if (index < 0) return ZipResult::BadArgument;
  ZipItemInfo info;
  if (const ZipResult result = Describe(index, info); result != ZipResult::Ok) return result;
  if (const auto* name = std::get_if<std::string>(&target)) return ExtractToNamedFile(info, *name);
  std::FILE* file = std::get<std::FILE*>(target);
  if (!file) return ZipResult::BadArgument;
  return info.attributes & kAttributeDirectory ? ZipResult::Ok : ExtractToOpenFile(info, file);
}

ZipResult MemZipArchive::ExtractToNamedFile(const ZipItemInfo& info, std::string_view name) {
  std::u16string path = AnsiToUtf16(name);
  if (!IsAbsoluteZipName(name)) {
    if (baseDirectory_.empty()) return ZipResult::CannotOpen;
    path = baseDirectory_ + u'/' + path;
  }
  std::ranges::replace(path, u'\\', u'/');  // The one that every system takes.
  if (info.attributes & kAttributeDirectory) {
    // The added separator makes the last part of the path count as a directory too.
    MakeDirectoriesOf(path + u'/');
    return ZipResult::Ok;
  }

  MakeDirectoriesOf(path);
  FileReplacement replacement;
  StdioFile file = replacement.Begin(path);
  if (!file) return ZipResult::CannotOpen;
  if (const ZipResult result = ExtractToOpenFile(info, file.get()); result != ZipResult::Ok) {
    return result;
  }
  // Closing can still fail to write buffered bytes, so the replacement is committed only after it
  // succeeded. The release keeps `file` from closing it a second time.
  if (std::fclose(file.release()) != 0 || !replacement.Commit()) return ZipResult::WriteFailed;
  ApplyFileAttributes(path, info.attributes);
  return ZipResult::Ok;
}

ZipResult MemZipArchive::ExtractToOpenFile(const ZipItemInfo& info, std::FILE* file) {
  if (const ZipResult result = OpenMember(info.index); result != ZipResult::Ok) return result;
  std::array<uint8_t, kExtractionBufferSize> buffer;
  for (ZipResult result = ZipResult::More; result == ZipResult::More;) {
    // Must be taken before ReadMember lowers `bytesLeft_`. That fills the buffer or delivers all
    // that is left, so 20000 bytes are written as 16384 and 3616.
    const auto count = static_cast<size_t>(std::min<uint64_t>(buffer.size(), bytesLeft_));
    result = ReadMember(buffer);
    // The read that reaches the end also checks the CRC, so a damaged member fails before its last
    // piece is written.
    if (result != ZipResult::Ok && result != ZipResult::More) return result;
    if (std::fwrite(buffer.data(), 1, count, file) != count) return ZipResult::WriteFailed;
  }
  // Flushed before the times are set, because a later write would change the modification time
  // again.
  if (std::fflush(file) != 0) return ZipResult::WriteFailed;
  SetStdioFileTimes(file, info.times);  // Not every file has times: a pipe, for one.
  return ZipResult::Ok;
}

bool MemZipArchive::GoTo(int32_t index) {
  // The place counts as unknown until the move has succeeded, so a failure halfway makes the next
  // call start from the first member.
  int32_t at = std::exchange(readerIndex_, kNone);
  // minizip only steps forwards: from 7 to 9 takes two steps, from 7 to 3 a restart and three.
  if (at == kNone || at > index) {
    if (unzGoToFirstFile(reader_.get()) != UNZ_OK) return false;
    at = 0;
  }
  for (; at < index; ++at) {
    if (unzGoToNextFile(reader_.get()) != UNZ_OK) return false;
  }
  readerIndex_ = index;
  return true;
}

ZipResult MemZipArchive::OpenMember(int32_t index) {
  CloseMember();
  if (index < 0 || index >= memberCount_) return ZipResult::BadArgument;
  const unzFile reader = reader_.get();
  unz_file_info64 entry;
  if (!GoTo(index) ||
      unzGetCurrentFileInfo64(reader, &entry, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return ZipResult::Failed;
  }
  // minizip would hand out bzip2 data as it is, and call that a success.
  if (entry.compression_method != kStored && entry.compression_method != Z_DEFLATED) {
    return ZipResult::Failed;
  }
  bytesLeft_ = entry.uncompressed_size;
  encrypted_ = entry.flag & kEncryptedFlag;
  if (encrypted_ && !password_) return ZipResult::BadPassword;

  // The password goes along only for an encrypted member, so that plain ones in the same archive
  // open without it.
  const int answer = unzOpenCurrentFilePassword(reader, encrypted_ ? password_->c_str() : nullptr);
  if (answer == UNZ_PARAMERROR) return ZipResult::BadPassword;  // This minizip cannot decrypt.
  return ThrowIfOutOfMemory(answer) == UNZ_OK ? ZipResult::Ok : ZipResult::Failed;
}

ZipResult MemZipArchive::ReadMember(std::span<uint8_t> buffer) {
  // A wrong password shows only in data that makes no sense.
  const ZipResult damaged = encrypted_ ? ZipResult::BadPassword : ZipResult::Failed;
  // No progress is possible here, and answering More would keep a caller looping.
  if (buffer.empty() && bytesLeft_ > 0) return ZipResult::Failed;
  while (!buffer.empty() && bytesLeft_ > 0) {
    // The count comes back as an int, so no single read may ask for more than one can hold.
    const auto length = static_cast<unsigned>(std::min<size_t>(buffer.size(), INT32_MAX));
    const int count = ThrowIfOutOfMemory(unzReadCurrentFile(reader_.get(), buffer.data(), length));
    // A count of 0 with bytes still due means that the data ended too early.
    if (count <= 0) return damaged;
    buffer = buffer.subspan(count);
    bytesLeft_ -= count;
  }
  if (bytesLeft_ > 0) return ZipResult::More;
  // Closing is what has minizip check the CRC.
  return unzCloseCurrentFile(reader_.get()) == UNZ_OK ? ZipResult::Ok : damaged;
}

void MemZipArchive::CloseMember() {
  // The answer is dropped: a member left halfway has no CRC to compare, and having none open is no
  // error here.
  unzCloseCurrentFile(reader_.get());
  currentMember_ = kNone;
}

}  // namespace stratify
