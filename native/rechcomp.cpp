/*
 * Turns the two compression tags into SetCompression calls, on for the start tag and off for the
 * end tag.
 */
#include "native/rechcomp.h"

namespace stratify {
namespace {

constexpr const char* kSource = "rechcomp";

}  // namespace

std::span<const NativeTag> CompressionRecordHandler::GetTagList() const {
  static constexpr NativeTag kTags[] = {TagStartCompression, TagEndCompression};
  return kTags;
}

// IsStreamed is true for every tag, so a record that arrives here whole is a failed check.
bool CompressionRecordHandler::HandleRecord(BastionFileRecord&) {
  return FailCheck({kSource, __LINE__});
}

bool CompressionRecordHandler::HandleStreamedRecord(CTarnFile&, uint32_t tag, uint32_t, int32_t) {
  if (tag == TagUp) return FailCheck({kSource, __LINE__});
  return IsTagInList(tag) && SetCompression(tag == TagStartCompression);
}

}  // namespace stratify
