/*
 * Checks that message boxes land in the latest MessageBoxLog still alive, and that error
 * information set for COM can be taken only once.
 */
#include <gmock/gmock.h>

#include "platform/error_info.h"
#include "platform/message_box.h"
#include "tests/support/message_box_log.h"

namespace stratify {
namespace {

using testing::ElementsAre;

TEST(MessageBoxes, GoToTheInnermostCapture) {
  MessageBoxLog outer;
  {
    MessageBoxLog inner;
    ShowMessageBox("Salt & pepper", "Warning");
    EXPECT_THAT(inner.lines, ElementsAre("Warning: Salt & pepper"));
  }
  ShowMessageBox("Later", "Error");
  EXPECT_THAT(outer.lines, ElementsAre("Error: Later"));
}

TEST(ErrorInformation, IsTakenOnce) {
  const ComInitialisation com;
  const CLSID unregistered = {0x12345678, 0, 0, {}};
  // The view covers 8 units, up to "failed", with no zero behind them; reading on to a terminator
  // would bring in the rest.
  SetErrorInformation(unregistered, std::u16string_view(u"\u65E5 failed, not this").substr(0, 8));
  const auto taken = TakeErrorInformation();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->source, u"");
  EXPECT_EQ(taken->description, u"\u65E5 failed");
  EXPECT_FALSE(TakeErrorInformation());
}

}  // namespace
}  // namespace stratify
