/*
 * Opens, positions, removes and replaces files through Windows. To replace one, Begin examines the
 * target, creates a temporary file beside it and returns a stream to write to, keeping a second
 * handle for itself. After the caller has closed the stream, Commit flushes through that handle
 * and moves the temporary over the target. Without a successful Commit the destructor deletes the
 * temporary, and the target stays as it was.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "platform/unicode.h"
#include "platform/win32/wide.h"

namespace stratify {
namespace {

using FileHandle = std::unique_ptr<void, CallOnDelete<CloseHandle>>;

// CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null; translating it lets
// callers test the pointer. Nothing here disturbs GetLastError, which they read next.
FileHandle Own(HANDLE file) { return FileHandle(file == INVALID_HANDLE_VALUE ? nullptr : file); }

// Asks `query`, which takes a buffer and its size, for a path of any length. Empty on failure.
template <typename Query>
std::wstring QueryPath(Query query) {
  // The first call returns the size needed, and the extra character leaves room for a terminator
  // whether or not the query counted it.
  std::wstring path(query(nullptr, 0) + 1, L'\0');
  const DWORD length = query(path.data(), static_cast<DWORD>(path.size()));
  // On success the length excludes the terminator and is below the size. A larger number means
  // that the path has grown since the first call, and counts as failure.
  path.resize(length < path.size() ? length : 0);
  return path;
}

// The full path in the form that MAX_PATH does not limit.
std::wstring ExtendedPath(const wchar_t* path) {
  const std::wstring full = QueryPath(
      [&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(path, size, buffer, nullptr); });
  if (full.empty() || full.starts_with(LR"(\\?\)") || full.starts_with(LR"(\\.\)")) return full;
  // "C:\a" becomes "\\?\C:\a". A share loses one backslash first: "\\server\share" becomes
  // "\\?\UNC\server\share".
  return full.starts_with(LR"(\\)") ? LR"(\\?\UNC)" + full.substr(1) : LR"(\\?\)" + full;
}

// Where a file that is to be replaced really is, and what its successor takes over.
struct ReplacedFile {
  std::wstring path;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  std::vector<uint8_t> security{};  // A security descriptor, where the file system has them.
};

std::vector<uint8_t> SecurityOf(HANDLE file) {
  DWORD size = 0;
  // This call is meant to fail and only fills in the size. The handle may ask, because
  // GENERIC_WRITE includes the right to read the descriptor.
  GetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, nullptr, 0, &size);
  std::vector<uint8_t> security(size);
  if (!GetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, security.data(), size, &size)) {
    security.clear();
  }
  return security;
}

// Nothing when the file may not be replaced.
std::optional<ReplacedFile> Examine(const wchar_t* path) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ENCRYPTED;

  ReplacedFile replaced{ExtendedPath(path)};
  // Opening changes nothing in the file, but has the system check that this process may write and
  // delete it. Links are followed, so the handle is that of the file they lead to.
  const FileHandle file = Own(CreateFileW(replaced.path.c_str(), GENERIC_WRITE | DELETE, kShareAll,
                                          nullptr, OPEN_EXISTING, 0, nullptr));
  // A missing file is fine, and its replacement starts with the default attributes and security.
  // Any other error, a missing folder included, refuses the target.
  if (!file) return GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional(replaced) : std::nullopt;

  const DWORD attributes = GetFileAttributesW(replaced.path.c_str());
  // Devices and pipes are refused. So is a file whose attributes cannot be read, since
  // INVALID_FILE_ATTRIBUTES has every bit set, the read-only one too.
  if (GetFileType(file.get()) != FILE_TYPE_DISK || (attributes & FILE_ATTRIBUTE_READONLY)) {
    return std::nullopt;
  }
  // The move has to hit the file behind a link; with the link's own path it would replace the
  // link.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    replaced.path = QueryPath([&](wchar_t* buffer, DWORD size) {
      return GetFinalPathNameByHandleW(file.get(), buffer, size, FILE_NAME_NORMALIZED);
    });
    if (replaced.path.empty()) return std::nullopt;
  }
  replaced.attributes = attributes & kKeptAttributes;
  replaced.security = SecurityOf(file.get());
  return replaced;
}

StdioFile OpenForWriting(FileHandle handle) {
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle.get()), _O_WRONLY);
  if (descriptor < 0) return nullptr;
  (void)handle.release();
  StdioFile file(_fdopen(descriptor, "wb"));
  if (!file) {
    // Saved first, because _close may change errno.
    const int error = errno;
    _close(descriptor);
    if (error == ENOMEM) throw std::bad_alloc();
  }
  return file;
}

}  // namespace

StdioFile OpenStdioFile(const std::u16string& path, const char* mode) {
  return StdioFile(
      _wfopen(ExtendedPath(AsWide(path.c_str())).c_str(), AsWide(Utf8ToUtf16(mode).c_str())));
}

bool SeekStdioFile(std::FILE* file, int64_t offset, int origin) noexcept {
  return _fseeki64(file, offset, origin) == 0;
}

std::optional<int64_t> TellStdioFile(std::FILE* file) noexcept {
  const int64_t position = _ftelli64(file);
  if (position < 0) return std::nullopt;
  return position;
}

bool RemoveFile(const std::u16string& path) {
  return DeleteFileW(ExtendedPath(AsWide(path.c_str())).c_str());
}

FileReplacement::~FileReplacement() {
  // The handle goes first: the file was opened without sharing, so it cannot be deleted while a
  // handle is open.
  if (flushable_ != kNoFile) CloseHandle(reinterpret_cast<HANDLE>(flushable_));
  if (!temporary_.empty()) DeleteFileW(temporary_.c_str());
}

StdioFile FileReplacement::Begin(const std::u16string& target) {
  std::optional<ReplacedFile> old = Examine(AsWide(target.c_str()));
  if (!old) return nullptr;
  target_ = old->path;
  // Points into old, which therefore has to live until the file is created. A null descriptor
  // gives the file default security.
  SECURITY_ATTRIBUTES security{sizeof security,
                               old->security.empty() ? nullptr : old->security.data(), FALSE};

  // The temporary lies in the target's folder, so the move stays on one volume and is a rename.
  // For C:\a\b.txt and process 1234 the first name tried is \\?\C:\a\~stratify-1234-0.tmp.
  const std::wstring stem = target_.substr(0, target_.rfind(L'\\') + 1) + L"~stratify-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-";
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    std::wstring name = stem + std::to_wstring(attempt) + L".tmp";
    FileHandle handle = Own(CreateFileW(name.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
                                        old->attributes, nullptr));
    // CREATE_NEW never opens a file that is already there. Only a taken name leads to another
    // attempt; other errors would meet the next name too.
    if (!handle && GetLastError() == ERROR_FILE_EXISTS) continue;
    if (!handle) break;
    // Recorded as soon as the file exists, so that the destructor removes it if a later step
    // fails.
    temporary_ = std::move(name);
    HANDLE flushable = nullptr;
    // The stream closes the original handle with itself; the duplicate keeps the file open, so
    // that Commit can still flush it.
    if (!DuplicateHandle(GetCurrentProcess(), handle.get(), GetCurrentProcess(), &flushable, 0,
                         FALSE, DUPLICATE_SAME_ACCESS)) {
      return nullptr;
    }
    flushable_ = reinterpret_cast<intptr_t>(flushable);
    return OpenForWriting(std::move(handle));
  }
  return nullptr;
}

// Not ReplaceFile, which can fail after it has removed the target.
bool FileReplacement::Commit() noexcept {
  // True before a successful Begin and after an earlier Commit, which gives the handle up whatever
  // its outcome.
  if (flushable_ == kNoFile) return false;
  FileHandle file(reinterpret_cast<HANDLE>(std::exchange(flushable_, kNoFile)));
  // The data has to reach the disk before the move, or a power cut could leave the target's name
  // on incomplete contents.
  const bool flushed = FlushFileBuffers(file.get());
  file.reset();  // Before the move, which a handle that shares nothing would stop.
  if (!flushed) return false;
  constexpr DWORD kMove = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (!MoveFileExW(temporary_.c_str(), target_.c_str(), kMove)) return false;
  // The name no longer belongs to a temporary file, so the destructor must have nothing to delete.
  temporary_.clear();
  return true;
}

bool MakeDirectory(const std::u16string& path) {
  return CreateDirectoryW(AsWide(path.c_str()), nullptr);
}

std::u16string CurrentDirectory() {
  // Asked without a buffer, Windows counts the terminator; the second call does not. A length that
  // is not below the size means failure or a directory that changed in between, and gives an empty
  // path.
  std::u16string path(GetCurrentDirectoryW(0, nullptr), u'\0');
  const size_t length = GetCurrentDirectoryW(path.size(), AsWide(path.data()));
  path.resize(length < path.size() ? length : 0);
  return path;
}

std::u16string_view FileNameOf(std::u16string_view path) noexcept {
  // A drive can stand before a name without any slash: "C:report.txt" gives "report.txt". Where no
  // slash is found, npos + 1 is 0 and the whole rest is kept.
  const bool hasDrive = path.size() >= 2 && path[1] == u':';
  if (hasDrive) path.remove_prefix(2);
  return path.substr(path.find_last_of(u"\\/") + 1);
}

bool IsDosDeviceName(const char* name) noexcept {
  char target[MAX_PATH];
  // Any name that Windows maps to a device counts, a drive such as "C:" included.
  return QueryDosDeviceA(name, target, std::size(target)) != 0;
}

}  // namespace stratify
