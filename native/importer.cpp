#include "native/importer.h"

#include "native/ole_stream.h"
#include "native/wzfile.h"

namespace stratify {

CImporter::CImporter() = default;

CImporter::~CImporter() {
  if (file_) file_->Close();
}

bool CImporter::OpenStream(IStream* stream) { return !file_ && Start(QDOleStream::Share(stream)); }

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

bool CImporter::ReadRecords() {
  if (!recordFile_) return false;
  while (!recordFile_->IsEndOfFile() && recordFile_->ReadNextRecord()) {
  }
  return recordFile_->IsEndOfFile();
}

int32_t CImporter::GetProgress() {
  if (streamSize_ == 0) return 0;
  // Not GetPosition, which would fail the reading of a compressed section.
  const int64_t position = file_->GetReadPosition();
  if (position != QDFile::kNoPosition) lastPosition_ = position;
  return static_cast<int32_t>(lastPosition_ * 100 / streamSize_);
}

std::unique_ptr<CImporter> CreateImporter() { return TryMake<CImporter>(); }

}  // namespace stratify
