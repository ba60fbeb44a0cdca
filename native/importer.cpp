#include "native/importer.h"

#include <sstream>
#include <string>

#include "native/disk_file.h"
#include "native/memory.h"
#include "native/ole_stream.h"
#include "native/wzfile.h"

namespace stratify {

CImporter::CImporter() = default;

CImporter::~CImporter() {
  if (file_) file_->Close();
}

template <typename MakeFile>
bool CImporter::Open(const MakeFile& makeFile) {
  return !file_ && NotingWantOfMemory(ranOutOfMemory_, [&] { return Start(makeFile()); });
}

bool CImporter::OpenStream(IStream* stream) {
  return Open([&] { return QDOleStream::Share(stream); });
}

bool CImporter::OpenFile(std::string_view ansiPath) {
  return Open([&] { return QDDiskFile::Opened(ansiPath, kModeIn | kModeBinary); });
}

bool CImporter::OpenMemory(std::span<const uint8_t> bytes) {
  return Open([&]() -> std::unique_ptr<QDLexFile> {
    std::unique_ptr<std::iostream> copy;
    const auto makeCopy = [&] {
      copy = std::make_unique<std::stringstream>(std::string(bytes.begin(), bytes.end()));
    };
    if (!TryAllocating(makeCopy)) return nullptr;
    return TryMake<QDStreamFile>(std::move(copy), kModeIn | kModeBinary);
  });
}

bool CImporter::Start(std::unique_ptr<QDLexFile> file) {
  file_ = std::move(file);
  if (!file_) return false;
  streamSize_ = file_->GetSize();
  auto recordFile = TryMake<CTarnFile>();
  if (!recordFile || !recordFile->SetUpHandlers() || !recordFile->OpenToRead(*file_)) return false;
  recordFile_ = std::move(recordFile);
  return true;
}

bool CImporter::SetRecordCallback(void* context, RecordCallback callback) {
  if (!recordFile_) return false;
  recordFile_->SetRecordCallback(context, callback);
  return true;
}

bool CImporter::LeaveTailInStream(uint32_t tag) {
  if (!recordFile_) return false;
  recordFile_->LeaveTailInStream(tag);
  return true;
}

bool CImporter::ReadRecords() {
  if (!recordFile_) return false;
  ranOutOfMemory_ = false;
  while (!recordFile_->IsEndOfFile()) {
    if (!NotingWantOfMemory(ranOutOfMemory_, [&] { return recordFile_->ReadNextRecord(); })) break;
  }
  if (dynamic_cast<QDDiskFile*>(file_.get()) && file_->IsOpen()) {
    UpdateLastPosition();
    file_->Close();
  }
  return recordFile_->IsEndOfFile();
}

void CImporter::UpdateLastPosition() {
  // Not GetPosition, which would fail the reading of a compressed section.
  const int64_t position = file_->GetReadPosition();
  if (position != QDFile::kNoPosition) lastPosition_ = position;
}

int32_t CImporter::GetProgress() {
  if (streamSize_ == 0) return 0;
  UpdateLastPosition();
  return static_cast<int32_t>(lastPosition_ * 100 / streamSize_);
}

std::unique_ptr<CImporter> CreateImporter() { return TryMake<CImporter>(); }

}  // namespace stratify
