// A test program like the others, whose second case crashes. It has to fail, and the case after the
// crash never runs.

#include <gtest/gtest.h>

namespace stratify {
namespace {

TEST(Crash, TheCaseBefore) { SUCCEED(); }

TEST(Crash, ReadsThroughANullPointer) {
  volatile int* nowhere = nullptr;
  EXPECT_EQ(*nowhere, 0);
}

TEST(Crash, TheCaseAfter) { SUCCEED(); }

}  // namespace
}  // namespace stratify
