#include "tests/fuzz/harness.h"

#include <gtest/gtest.h>

#include "native/conversion_dpi.h"
#include "tests/support/message_box_log.h"

namespace stratify {

void ExpectBalancedLevels(const NativeRecords& records) {
  int64_t depth = 0;
  for (const NativeRecord& record : records) {
    depth += (record.tag == TagDown) - (record.tag == TagUp);
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

}  // namespace stratify

// An honest but large bitmap is to fail as it would in a host that is short of memory.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1:max_allocation_size_mb=64";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace stratify;
  GTEST_FLAG_SET(throw_on_failure, true);
  static const TempFolder folder;
  const MessageBoxLog boxes;
  ConversionDpi() = kDefaultDpi;
  Fuzz({data, data + size}, folder);
  return 0;
}
