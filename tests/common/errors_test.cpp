/*
 * Tests how an error code becomes an exception, a message or a warning. ErrorCodeOf runs a
 * callable and gives the code of what it throws, which also makes a throw from the destructor of a
 * CBResult visible.
 */
#include "common/errors.h"

#include <gmock/gmock.h>

#include "tests/support/message_box_log.h"

namespace stratify {
namespace {

TEST(CBException, TakesItsMessageFromTheStringTable) {
  EXPECT_STREQ(CBException(ErrFileWrite).MessageText(OwnModule()),
               "An error has occurred while trying to write to the file.");
  EXPECT_STREQ(CBException(BErrorCode{9999}).MessageText(OwnModule()),
               "An undefined error has occurred");
}

TEST(CBException, KeepsAMessageOfAnyLengthThroughACopy) {
  CBException error(ErrFileRead);
  // 511 and 512 characters lie on either side of what a 512-byte buffer holds with its terminator.
  for (size_t length : {600, 511, 512, 0}) {
    const std::string text(length, 'x');
    error.SetMessage(text);
    EXPECT_EQ(CBException(error).MessageText(OwnModule()), text);
  }
}

TEST(CBResult, ThrowsOnlyWhatNobodyLookedAt) {
  EXPECT_EQ(ErrorCodeOf([] { CBResult dropped(ErrFileRead); }), ErrFileRead);
  EXPECT_EQ(ErrorCodeOf([] { CBResult empty(ErrNone); }), ErrNone);
  // Neither the code that Set replaces nor the one that the copy hands on may be thrown when
  // `replaced` goes.
  EXPECT_NO_THROW({
    CBResult replaced(ErrOutOfMemory);
    replaced.Set(ErrInvalidParameter);
    EXPECT_EQ(CBResult(replaced).Check(), ErrInvalidParameter);
  });
}

TEST(CBResult, YieldsToAnExceptionOnItsWay) {
  const auto work = [] {
    CBResult dropped(ErrFileRead);
    // A second exception during unwinding would end the program, so the dropped code must give
    // way.
    throw std::bad_alloc();
  };
  EXPECT_EQ(ErrorCodeOf(work), ErrOutOfMemory);
}

TEST(ShowWarning, ShowsTheMessageOfTheCode) {
  MessageBoxLog boxes;
  ShowWarning(ErrUnsupportedLayerEffects);
  EXPECT_THAT(boxes.lines, testing::ElementsAre(
                               "Warning: PSD file contains unsupported layer effects, skipping"));
}

}  // namespace
}  // namespace stratify
