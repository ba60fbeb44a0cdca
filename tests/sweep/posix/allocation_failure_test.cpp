#include <sanitizer/lsan_interface.h>

#include <cstdlib>

#include "common/errors.h"
#include "psd/text/font_mapper.h"
#include "tests/sweep/posix/failing_allocator.h"
#include "tests/sweep/road.h"

extern "C" size_t __sanitizer_get_current_allocated_bytes();

// minizip 1.1 loses its read buffer when zlib cannot start. The DLL has a later version.
const char* __lsan_default_suppressions() { return "leak:unzOpenCurrentFile3"; }

namespace stratify {
namespace {

class AllocationFailure : public Road {
 protected:
  void Sweep(Shortage shortage) {
    bool struck = true;
    for (size_t n = 1; struck; ++n) {
      const Trouble trouble = [&](MemoryStream&, const Call& call) {
        const FailingAllocator allocator(n, shortage);
        const HRESULT result = call();
        struck = allocator.HasStruck();
        return result;
      };
      // Unlike the check for leaks at exit, this also sees what is still reachable: an open file.
      const size_t before = __sanitizer_get_current_allocated_bytes();
      ASSERT_TRUE(Survives(trouble)) << "allocation " << n;
      ASSERT_EQ(__sanitizer_get_current_allocated_bytes(), before) << "allocation " << n;
      ASSERT_TRUE(struck || n > 1);
    }
  }
};

using OneAllocationFails = AllocationFailure;
using MemoryRunsOut = AllocationFailure;

TEST_P(OneAllocationFails, AndTheCallFailsCleanlyOrIsRight) { Sweep(Shortage::Once); }
TEST_P(MemoryRunsOut, AndTheCallFailsCleanlyOrIsRight) { Sweep(Shortage::Lasting); }

INSTANTIATE_TEST_SUITE_P(Sweep, OneAllocationFails, testing::ValuesIn(kJourneys));
INSTANTIATE_TEST_SUITE_P(Sweep, MemoryRunsOut, testing::ValuesIn(kJourneys));

// Only once, because each of its thousand rounds builds the transform anew.
INSTANTIATE_TEST_SUITE_P(SlowSweep, OneAllocationFails,
                         testing::Values(Journey{"ImportCmyk", Direction::Import, CmykPsd}));

// Past the first hundred the archive is unpacked, and the allocations repeat from record to record.
size_t NextInFontMap(size_t n) { return n + (n < 100 ? 1 : n / 4); }

// Guessing gives other names.
bool KnowsTimes(const CFontMapper& mapper, FontMapMode mode) {
  return mode == FontMapMode::ByFamily
             ? mapper.FamilyToPostScript(u"Times", false, false) == u"Times-Roman"
             : mapper.PostScriptToFamily(u"TimesNewRomanPSMT").family == u"Times New Roman";
}

TEST(FontMapLoad, GivesTheMapOrSaysThatMemoryRanOut) {
  bool struck = true;
  for (size_t n = 1; struck; n = NextInFontMap(n)) {
    CFontMapper mapper(FontMapMode::ByFamily);
    const BErrorCode error = ErrorCodeOf([&] {
      const FailingAllocator allocator(n, Shortage::Once);
      mapper.LoadFromResource(OwnModule(), kFontMapId, kFontMapType);
      struck = allocator.HasStruck();
    });
    ASSERT_TRUE(error == ErrOutOfMemory || KnowsTimes(mapper, FontMapMode::ByFamily)) << n;
  }
}

bool SharedMapRecovers(FontMapMode mode) {
  for (size_t n = 1;; n = NextInFontMap(n)) {
    const BErrorCode error = ErrorCodeOf([&] {
      const FailingAllocator allocator(n, Shortage::Lasting);
      SharedFontMapper(mode);
    });
    if (error != ErrOutOfMemory) return n > 1 && KnowsTimes(SharedFontMapper(mode), mode);
  }
}

TEST(FontMapDeathTest, IsTriedAgainAfterEachLoadThatFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // A new process, where no map is loaded yet.
  for (const FontMapMode mode : {FontMapMode::ByFamily, FontMapMode::ByPostScript}) {
    EXPECT_EXIT(std::exit(SharedMapRecovers(mode) ? 0 : 1), testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace stratify
