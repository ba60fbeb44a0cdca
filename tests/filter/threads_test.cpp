#include <gmock/gmock.h>

#include "tests/support/filter/side_by_side.h"

namespace stratify {
namespace {

// Each call keeps to the resolution, the errors and the rest of the state of its own thread.
TEST(TwoThreads, EachConvertsAsIfAlone) {
  const SideBySide differing = CompareSideBySide([] { return FilterClient(); }, 96, 150, 30);
  EXPECT_EQ(differing.first, 0);
  EXPECT_EQ(differing.second, 0);
}

}  // namespace
}  // namespace stratify
