#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "psd/Type6TextTool/text_builder.h"
#include "tests/support/native_stream.h"

namespace stratify {

// Hands `records` to `builder` for `layer` as the export's reader does, numbering them on from
// `number`.
inline void FeedRecords(Type6TextBuilder& builder, PsdLayerRecord& layer,
                        const NativeRecords& records, int32_t& number) {
  for (const NativeRecord& plain : records) {
    BastionFileRecord record(plain.tag, kVariableSize);
    ASSERT_TRUE(record.Init() && (plain.payload.empty() || record.WriteBuffer(plain.payload)));
    record.StartReading();
    record.SetRecordNumber(++number);
    builder.OnRecord(layer, record);
  }
}

}  // namespace stratify
