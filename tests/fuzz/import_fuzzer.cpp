// The input is a PSD file. An import that succeeds has written a whole, well-formed stream.

#include <gtest/gtest.h>

#include "tests/fuzz/harness.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/memory_stream.h"

namespace stratify {

void Fuzz(Bytes input, const TempFolder& folder) {
  MemoryStream stream;
  stream.sizeLimit = kMaxOutputSize;
  const Outcome outcome = FilterClient().Import(folder.Write(u"in.psd", input), &stream);
  EXPECT_EQ(stream.references, 1u);
  if (FAILED(outcome.result)) return;

  const NativeRecords records = ParseNativeStream(stream.contents);
  ExpectBalancedLevels(records);
  EXPECT_EQ(records.back().tag, TagEndOfFile);
}

}  // namespace stratify
