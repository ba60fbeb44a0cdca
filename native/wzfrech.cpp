#include "native/wzfrech.h"

#include <algorithm>

#include "native/wzfile.h"

namespace stratify {
namespace {

constexpr const char* kSource = "wzfrech";

// The header says nothing that the reader needs, but all of it has to be there.
bool CheckFileHeader(BastionFileRecord& record) {
  uint8_t fileType[3];
  uint32_t value = 0;
  char text[100];
  return record.ReadBuffer(fileType) && record.ReadUInt32(value) && record.ReadUInt32(value) &&
         record.ReadUInt32(value) && record.ReadASCII(text) && record.ReadASCII(text) &&
         record.ReadASCII(text);
}

bool ReadTagList(BastionFileRecord& record, CTarnFile& file, bool (CTarnFile::*add)(uint32_t)) {
  while (!record.AtEnd()) {
    uint32_t tag = 0;
    if (!record.ReadUInt32(tag) || !(file.*add)(tag)) return false;
  }
  return true;
}

}  // namespace

bool CTarnFileRecordHandler::IsTagInList(uint32_t tag) {
  const std::span<const NativeTag> tags = GetTagList();
  return std::ranges::find(tags, tag) != tags.end();
}

bool CTarnFileRecordHandler::HandleStreamedRecord(CTarnFile&, uint32_t, uint32_t, int32_t) {
  return FailCheck({kSource, __LINE__});
}

bool BastionRecordHandler::BeginImport(CTarnFile& file) {
  file_ = &file;
  return true;
}

bool BastionRecordHandler::SetCompression(bool on) {
  return file_ ? file_->SetCompression(on) : FailCheck({kSource, __LINE__});
}

void StandardDefaultRecordHandler::SetRecordCallback(void* context, RecordCallback callback) {
  context_ = context;
  callback_ = callback;
}

bool StandardDefaultRecordHandler::HandleRecord(BastionFileRecord& record) {
  return !callback_ || callback_(context_, record) >= 0;
}

std::span<const NativeTag> GeneralRecordHandler::GetTagList() const {
  static constexpr NativeTag kTags[] = {TagEndOfFile, TagFileHeader, TagAtomicTags,
                                        TagEssentialTags};
  return kTags;
}

bool GeneralRecordHandler::HandleRecord(BastionFileRecord& record) {
  if (!file_) return FailCheck({kSource, __LINE__});
  switch (record.GetTag()) {
    case TagFileHeader:
      return CheckFileHeader(record);
    case TagEndOfFile:
      return file_->SetEndOfFile();
    case TagAtomicTags:
      return ReadTagList(record, *file_, &CTarnFile::AddAtomicTag);
    case TagEssentialTags:
      return ReadTagList(record, *file_, &CTarnFile::AddEssentialTag);
    default:
      return false;
  }
}

bool StripSubTreeRecordHandler::IsTagInList(uint32_t tag) {
  if (tag != TagDown && depth_ == 0) Stop();
  return on_;
}

bool StripSubTreeRecordHandler::HandleRecord(BastionFileRecord& record) {
  if (!on_) return true;
  if (record.GetTag() == TagDown) ++depth_;
  if (record.GetTag() == TagUp && depth_ > 0 && --depth_ == 0) Stop();
  return true;
}

bool StripSubTreeRecordHandler::PrepareImport() {
  Stop();
  depth_ = 0;
  return true;
}

bool CTarnFileMapTagToHandler::Add(uint32_t tag, CTarnFileRecordHandler* handler) {
  return !handler || TryAllocating([&] { handlers_[tag] = handler; });
}

CTarnFileRecordHandler* CTarnFileMapTagToHandler::Lookup(uint32_t tag) const {
  const auto found = handlers_.find(tag);
  return found == handlers_.end() ? nullptr : found->second;
}

}  // namespace stratify
