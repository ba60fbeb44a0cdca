#pragma once

#include "native/wzfrech.h"

namespace stratify {

// Switches the file into and out of compressed sections.
class CompressionRecordHandler : public BastionRecordHandler {
 public:
  std::span<const NativeTag> GetTagList() const override;
  bool IsStreamed(uint32_t) const override { return true; }
  bool HandleRecord(BastionFileRecord& record) override;
  bool HandleStreamedRecord(CTarnFile& file, uint32_t tag, uint32_t size, int32_t number) override;
};

}  // namespace stratify
