#include <gmock/gmock.h>

#include "platform/error_info.h"
#include "platform/files.h"
#include "platform/font_metrics.h"
#include "tests/support/message_box_log.h"

namespace stratify {
namespace {

TEST(FontMetrics, MeasureTheMOfTheFaceAndStyle) {
  EXPECT_EQ(MeasureWidthOfM(u"Arial", false, false), 833);
  EXPECT_EQ(MeasureWidthOfM(u"Liberation Serif", false, false), 889);
  EXPECT_EQ(MeasureWidthOfM(u"Liberation Serif", true, false), 944);
  EXPECT_EQ(MeasureWidthOfM(u"Liberation Serif", false, true), 833);
  EXPECT_GT(MeasureWidthOfM(std::u16string(500, u'x'), false, false), 0);
}

TEST(FontMetrics, ReadThePanoseOfTheFamily) {
  EXPECT_EQ(ReadFontPanose("Arial", 12), (Panose{2, 11, 6, 4, 2, 2, 2, 2, 2, 4}));
  EXPECT_EQ(ReadFontPanose("Liberation Serif", 12), (Panose{2, 2, 6, 3, 5, 4, 5, 2, 3, 4}));
}

TEST(ErrorInformation, NamesTheProgIdOfARegisteredClass) {
  const ComInitialisation com;
  CLSID registered;
  ASSERT_EQ(CLSIDFromProgID(L"StdFont", &registered), S_OK);
  SetErrorInformation(registered, u"Failed");
  EXPECT_EQ(TakeErrorInformation().value().source, u"StdFont");
}

TEST(MessageBoxes, AreCapturedFromTheSystemAsUtf8) {
  MessageBoxLog log;
  EXPECT_EQ(MessageBoxA(nullptr, "5 \x80", "Caf\xE9", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_THAT(log.lines, testing::ElementsAre("Caf\xC3\xA9: 5 \xE2\x82\xAC"));
}

TEST(Files, KnowDrivesAndDevices) {
  EXPECT_EQ(FileNameOf(u"C:a.psd"), u"a.psd");
  EXPECT_EQ(FileNameOf(u"C:\\x/y\\a.b.psd"), u"a.b.psd");
  EXPECT_TRUE(IsDosDeviceName("NUL"));
  EXPECT_FALSE(IsDosDeviceName("a.psd"));
}

}  // namespace
}  // namespace stratify
