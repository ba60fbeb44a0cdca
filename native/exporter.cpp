#include "native/exporter.h"

#include "native/disk_file.h"
#include "native/mem_file.h"
#include "native/memory.h"
#include "native/ole_stream.h"
#include "native/wzfile.h"

namespace stratify {

CExporter::CExporter() = default;

CExporter::~CExporter() {
  if (file_) file_->Close();
}

template <typename MakeFile>
bool CExporter::Open(const MakeFile& makeFile) {
  return !file_ && NotingWantOfMemory(ranOutOfMemory_, [&] { return Start(makeFile()); });
}

bool CExporter::OpenStream(IStream* stream) {
  return Open([&] { return QDOleStream::Share(stream); });
}

bool CExporter::OpenFile(std::string_view ansiPath) {
  return Open([&] { return QDDiskFile::Opened(ansiPath, kModeOut | kModeTruncate | kModeBinary); });
}

bool CExporter::OpenMemory() {
  return Open([]() -> std::unique_ptr<QDLexFile> {
    auto file = TryMake<QDMemFile>();
    if (file) file->Open(nullptr, 0, /*growable=*/true);
    return file;
  });
}

bool CExporter::Start(std::unique_ptr<QDLexFile> file) {
  file_ = std::move(file);
  if (file_ && file_->IsOpen()) recordFile_ = TryMake<CTarnFile>();
  return recordFile_ && recordFile_->OpenToWrite(*file_);
}

bool CExporter::WriteRecord(const CTarnFileRecord& record, int32_t* number) {
  return WriteRecord(record, {}, number);
}

bool CExporter::WriteRecord(const CTarnFileRecord& record, std::span<const uint8_t> tail,
                            int32_t* number) {
  int32_t written = 0;
  if (!OpenTail(record, tail.size(), &written)) return false;
  WriteTail(written, tail);
  CloseTail(written);
  if (number) *number = written;
  return true;
}

bool CExporter::OpenTail(const CTarnFileRecord& record, uint64_t tailSize, int32_t* number) {
  if (tailRecord_ != 0) CloseTail(tailRecord_);
  const int32_t written = recordFile_ ? recordFile_->WriteRecord(record, tailSize) : 0;
  if (written == 0 || !record.IsIntact()) recordLost_ = true;
  if (!recordFile_) return false;
  tailRecord_ = written;
  tailOwed_ = tailSize;
  tailOverrun_ = false;
  if (number) *number = written;
  return true;
}

void CExporter::WriteTail(int32_t number, std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  if (number == 0 || number != tailRecord_) {
    recordLost_ = true;
    return;
  }
  if (bytes.size() > tailOwed_) {
    recordLost_ = tailOverrun_ = true;
    bytes = bytes.first(tailOwed_);
  }
  recordFile_->WriteBytes(bytes);
  tailOwed_ -= bytes.size();
}

bool CExporter::CloseTail(int32_t number) {
  if (number == 0 || number != tailRecord_) return false;
  const bool whole = tailOwed_ == 0 && !tailOverrun_;
  if (!whole) recordLost_ = true;
  tailRecord_ = 0;
  return whole;
}

bool CExporter::WriteEmptyRecord(uint32_t tag, int32_t* number) {
  CTarnFileRecord record(tag, 0);
  record.Init();
  return WriteRecord(record, number);
}

bool CExporter::Finish() {
  if (!recordFile_) return false;
  if (tailRecord_ != 0) CloseTail(tailRecord_);
  // Nothing clears the state of a file that is being written, so it remembers every refusal.
  file_->Flush();
  return file_->IsGood() && !recordLost_;
}

bool CExporter::GetMemory(std::span<uint8_t>& block) {
  auto* memory = dynamic_cast<QDMemFile*>(file_.get());
  return memory && memory->GetBlock(block);
}

int32_t CExporter::GetRecordCount() const {
  return recordFile_ ? recordFile_->GetRecordCount() : 0;
}

std::unique_ptr<CExporter> CreateExporter() { return TryMake<CExporter>(); }

}  // namespace stratify
