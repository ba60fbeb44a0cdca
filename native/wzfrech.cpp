#include "native/wzfrech.h"

#include <algorithm>

#include "native/wzfile.h"

namespace stratify {
namespace {

constexpr const char* kSource = "wzfrech";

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
