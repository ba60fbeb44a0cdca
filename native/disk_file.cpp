#include "native/disk_file.h"

#include <fstream>
#include <utility>

#include "platform/files.h"

namespace stratify {
namespace {

std::ios::openmode ToStandardMode(OpenMode mode) {
  constexpr std::pair<OpenMode, std::ios::openmode> kFlags[] = {
      {kModeIn, std::ios::in},      {kModeOut, std::ios::out},        {kModeAtEnd, std::ios::ate},
      {kModeAppend, std::ios::app}, {kModeTruncate, std::ios::trunc},
  };
  std::ios::openmode standard = std::ios::binary;
  for (const auto& [bit, flag] : kFlags) {
    if (mode & bit) standard |= flag;
  }
  return standard;
}

}  // namespace

QDDiskFile::QDDiskFile(int32_t optionA, int32_t optionB)
    : QDStreamFile(TryMake<std::fstream>(), 0, optionA, optionB) {}

std::unique_ptr<QDDiskFile> QDDiskFile::Opened(std::string_view ansiPath, OpenMode mode) {
  auto file = TryMake<QDDiskFile>();
  if (!file || !file->Open(PathName(ansiPath), mode)) return nullptr;
  return file;
}

std::fstream* QDDiskFile::FileStream() const { return dynamic_cast<std::fstream*>(&Stream()); }

bool QDDiskFile::Open(const PathName& path, OpenMode mode) {
  ClearState();
  path_ = path;
  openMode_ = mode;
  const auto open = [&] { FileStream()->open(path.GetPath().CString(), ToStandardMode(mode)); };
  if (path.IsValid() && FileStream() && TryAllocating(open) && !HasFailed()) return true;
  ReportError(NativeOpenFailed);
  return false;
}

bool QDDiskFile::IsOpen() const { return FileStream() && FileStream()->is_open(); }

uint32_t QDDiskFile::GetSize() {
  const StdioFile file(std::fopen(path_.GetPath().CString(), "rb"));
  if (!file || !SeekStdioFile(file.get(), 0, SEEK_END)) return 0;
  return static_cast<uint32_t>(TellStdioFile(file.get()).value_or(0));
}

void QDDiskFile::Close() {
  if (FileStream()) FileStream()->close();
}

bool QDDiskFile::GetDisplayName(String_256& name) const {
  constexpr size_t kRoom = String_256::kCharacters;
  constexpr std::string_view kEllipsis = "...";
  name = path_.GetPath();
  if (name.View().size() > kRoom) name = path_.GetFileName(true);
  if (name.View().size() > kRoom) {
    const String_256 end = name.Right(kRoom - kEllipsis.size());
    name.CopyFrom(kEllipsis);
    name.Append(end.View());
  }
  return true;
}

}  // namespace stratify
