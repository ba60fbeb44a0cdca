/*
 * Checks when a replaced file is flushed and what an export does when a flush fails. One test
 * records the disk's state at each fsync; the sweep fails one flush per round and lets Survives
 * judge.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/temp_folder.h"
#include "tests/sweep/posix/flush_hook.h"
#include "tests/sweep/road.h"

namespace stratify {
namespace {

TEST(FileReplacement, FlushesTheFileBeforeItsMoveAndTheFolderAfter) {
  const TempFolder folder;
  const std::u16string target = folder.Write(u"a.psd", BytesOf("old"));
  std::vector<std::string> flushes;
  const FlushHook hook([&](int descriptor) {
    struct stat status {};
    fstat(descriptor, &status);
    const Bytes now = folder.Read(u"a.psd");
    flushes.push_back((S_ISDIR(status.st_mode) ? "folder" : std::to_string(status.st_size)) +
                      " over " + std::string(now.begin(), now.end()));
    return false;
  });
  FileReplacement replacement;
  std::fputs("newer", replacement.Begin(target).get());
  EXPECT_TRUE(replacement.Commit());
  // Size 5 shows that "newer" had left the stdio buffer before the flush, while a.psd still read
  // "old".
  EXPECT_THAT(flushes, testing::ElementsAre("5 over old", "folder over newer"));
}

std::vector<Journey> Exports() {
  std::vector<Journey> exports;
  std::ranges::copy_if(kJourneys, std::back_inserter(exports), [](const Journey& journey) {
    return journey.direction == Direction::Export;
  });
  return exports;
}

using OneFlushFails = Road;

// The first flush is the file's, which decides; the folder's comes after the move.
TEST_P(OneFlushFails, AndTheExportFailsCleanlyOrIsRight) {
  bool struck = true;
  // With two flushes, n = 1 and 2 strike; at n = 3 count stops at 2 and the loop ends.
  for (size_t n = 1; struck; ++n) {
    HRESULT result = S_OK;
    ASSERT_TRUE(Survives([&](MemoryStream&, const Call& call) {
      size_t count = 0;
      // Ends with this lambda, so the repeat call that Survives makes after a failure flushes
      // undisturbed.
      const FlushHook hook([&](int) { return ++count == n; });
      result = call();
      struck = count >= n;
      return result;
    })) << "flush "
        << n;
    // Also catches an export that never flushes, since it would succeed at n = 1.
    ASSERT_TRUE(n > 1 || FAILED(result));
  }
}

INSTANTIATE_TEST_SUITE_P(Sweep, OneFlushFails, testing::ValuesIn(Exports()));

}  // namespace
}  // namespace stratify
