#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "platform/unicode.h"

namespace stratify {
namespace {

constexpr int kMaxLinks = 40;
constexpr mode_t kAnyoneWrites = S_IWUSR | S_IWGRP | S_IWOTH;

// With its closing slash; empty for a bare name.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// Unlike realpath, this also follows a link to a file that does not exist yet.
std::string FollowLinks(std::string path) {
  for (int i = 0; i < kMaxLinks; ++i) {
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link);
    if (length <= 0) break;
    path = (link[0] == '/' ? "" : FolderOf(path)) + std::string(link, length);
  }
  return path;
}

// The mode is looked at too, because the superuser has access to everything.
bool IsWritableFile(const std::string& path, const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & kAnyoneWrites) &&
         faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// As far as the process may and the file system can.
void CopyPermissions(const struct stat& from, int descriptor) {
  constexpr auto kSameOwner = static_cast<uid_t>(-1);
  const bool sameGroup = fchown(descriptor, from.st_uid, from.st_gid) == 0 ||
                         fchown(descriptor, kSameOwner, from.st_gid) == 0;
  fchmod(descriptor, from.st_mode & (S_IRWXU | (sameGroup ? S_IRWXG : 0) | S_IRWXO));
}

// So that a move into the folder of `path` outlasts a power cut as well. Where the folder cannot be
// opened or flushed the move stands all the same: the new file is whole, and the old one is gone.
void FlushFolderOf(const std::string& path) noexcept {
  char folder[PATH_MAX] = ".";
  const size_t length = path.rfind('/') + 1;  // With the slash, so that the root is "/".
  if (length >= sizeof folder) return;
  if (length > 0) {
    std::memcpy(folder, path.data(), length);
    folder[length] = '\0';
  }
  const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  (void)fsync(descriptor);
  close(descriptor);
}

}  // namespace

StdioFile OpenStdioFile(const std::u16string& path, const char* mode) {
  return StdioFile(std::fopen(Utf16ToUtf8(path).c_str(), mode));
}

bool SeekStdioFile(std::FILE* file, int64_t offset, int origin) noexcept {
  return fseeko(file, offset, origin) == 0;
}

std::optional<int64_t> TellStdioFile(std::FILE* file) noexcept {
  const int64_t position = ftello(file);
  if (position < 0) return std::nullopt;
  return position;
}

bool RemoveFile(const std::u16string& path) { return unlink(Utf16ToUtf8(path).c_str()) == 0; }

FileReplacement::~FileReplacement() {
  if (flushable_ != kNoFile) close(static_cast<int>(flushable_));
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

StdioFile FileReplacement::Begin(const std::u16string& target) {
  target_ = FollowLinks(Utf16ToUtf8(target));
  struct stat old;
  const bool exists = lstat(target_.c_str(), &old) == 0;
  if (exists ? !IsWritableFile(target_, old) : errno != ENOENT || target_.empty()) return nullptr;

  const std::string stem = FolderOf(target_) + ".stratify-" + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    std::string name = stem + std::to_string(attempt);
    const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                exists ? S_IRUSR | S_IWUSR : DEFFILEMODE);
    if (descriptor < 0 && errno == EEXIST) continue;
    if (descriptor < 0) break;
    temporary_ = std::move(name);
    if (exists) CopyPermissions(old, descriptor);
    flushable_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    StdioFile file(flushable_ != kNoFile ? fdopen(descriptor, "wb") : nullptr);
    if (!file) {
      const int error = errno;
      close(descriptor);
      if (error == ENOMEM) throw std::bad_alloc();
    }
    return file;
  }
  return nullptr;
}

bool FileReplacement::Commit() noexcept {
  if (flushable_ == kNoFile || fsync(static_cast<int>(flushable_)) != 0) return false;
  close(static_cast<int>(std::exchange(flushable_, kNoFile)));
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  temporary_.clear();
  FlushFolderOf(target_);
  return true;
}

bool MakeDirectory(const std::u16string& path) {
  return mkdir(Utf16ToUtf8(path).c_str(), ACCESSPERMS) == 0;
}

std::u16string CurrentDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) ? Utf8ToUtf16(path) : u"";
}

std::u16string_view FileNameOf(std::u16string_view path) noexcept {
  return path.substr(path.rfind(u'/') + 1);
}

bool IsDosDeviceName(const char*) noexcept { return false; }

}  // namespace stratify
