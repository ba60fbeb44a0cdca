/*
 * Prepares exports through a FilterClient and checks what the call leaves behind: its outcome, the
 * configuration text, the resolution in ConversionDpi() and whether the filter crops to visible
 * objects. A DialogUser answers the dialog from a list and records the views it met, while
 * MessageBoxLog gathers the message boxes. The last test opens CExportDlg without a filter and
 * checks how its fields are shown.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "filter/export_dialog.h"
#include "filter/filter.h"
#include "filter/strings.h"
#include "native/conversion_dpi.h"
#include "platform/unicode.h"
#include "tests/support/filter/configuration.h"
#include "tests/support/filter/dialog_user.h"
#include "tests/support/filter/filter_client.h"
#include "tests/support/message_box_log.h"

namespace stratify {
namespace {

using testing::ElementsAre;

class PrepareExport : public testing::Test {
 protected:
  // ConversionDpi() outlives the fixture, so without this reset a test would start with the 150 or
  // 72 that another left there.
  ~PrepareExport() override { ConversionDpi() = kDefaultDpi; }

  bool Crops() const { return static_cast<CFilter&>(client_.Filter()).CropsToVisible(); }

  FilterClient client_;
  MessageBoxLog boxes_;
};

TEST_F(PrepareExport, SilentlyTakesTheOptionAndCrops) {
  const DialogUser user({});
  EXPECT_FALSE(Crops());
  EXPECT_EQ(client_.PrepareExport({u"silent", u"dpi=200"}), Outcome{S_OK});
  EXPECT_EQ(client_.Configuration(), ConfigurationWith(""));
  EXPECT_EQ(ConversionDpi(), 200);
  EXPECT_TRUE(Crops());

  client_.PrepareExport({u"silent"});
  EXPECT_EQ(ConversionDpi(), 96);
  EXPECT_TRUE(user.Views().empty());
}

TEST_F(PrepareExport, TakesNoResolutionOfZeroOrLess) {
  // The last option overflows to minus infinity and still counts as less than zero, whereas the
  // 1e999 of the next test is refused.
  for (const std::u16string_view option : {u"dpi=abc", u"dpi=0", u"dpi=-5", u"dpi=-1e999"}) {
    ConversionDpi() = 150;
    EXPECT_EQ(client_.PrepareExport({u"silent", option}), Outcome{S_OK});
    EXPECT_EQ(ConversionDpi(), 96) << Utf16ToUtf8(option);
  }
}

TEST_F(PrepareExport, RefusesAResolutionThatTheDialogWouldRefuseAndKeepsAllAsItWas) {
  const DialogUser user({});
  // 11.99 and 8192.01 lie just outside the accepted range of 12 to 8192. The last case lacks the
  // silent option, yet the refusal comes before the dialog.
  const Options cases[] = {{u"silent", u"dpi=5"},     {u"silent", u"dpi=9000"},
                           {u"silent", u"dpi=11.99"}, {u"silent", u"dpi=8192.01"},
                           {u"silent", u"dpi=1e999"}, {u"dpi=5"}};
  for (const Options& options : cases) {
    SCOPED_TRACE(Utf16ToUtf8(options.back()));
    ConversionDpi() = 150;
    EXPECT_EQ(client_.PrepareExport(options),
              FailureWithMessage(static_cast<uint32_t>(StringId::WrongDpiValue)));
    EXPECT_EQ(client_.Configuration(), std::nullopt);
    EXPECT_EQ(ConversionDpi(), 150);
    EXPECT_FALSE(Crops());
  }
  EXPECT_TRUE(user.Views().empty());  // Not even the dialog is shown.
  EXPECT_THAT(boxes_.lines, ElementsAre());
}

TEST_F(PrepareExport, TakesWhatTheUserConfirms) {
  // The option 96.6 shows as 97, and confirming it untouched takes 97. Picks count from 0, so 7 is
  // the eighth entry of the list, 300. A typed 150.5 goes into the configuration with a comma.
  const struct {
    DialogAnswer answer;
    std::string text;
    double dpi;
    bool crops;
  } cases[] = {
      {{}, "97", 97, true},
      {{.pick = 7, .scope = Scope::WholePage}, "300", 300, false},
      {{.type = "150.5"}, "150,5", 150.5, true},
      {{.type = "12"}, "12", 12, true},
      {{.type = "8192"}, "8192", 8192, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const DialogUser user({c.answer});
    EXPECT_EQ(client_.PrepareExport({u"dpi=96.6"}), Outcome{S_OK});
    EXPECT_EQ(client_.Configuration(), ConfigurationWith("dpi=\"" + c.text + "\" "));
    EXPECT_EQ(ConversionDpi(), c.dpi);
    EXPECT_EQ(Crops(), c.crops);
  }
  EXPECT_THAT(boxes_.lines, ElementsAre());
}

TEST_F(PrepareExport, RefusesAWrongValueAndPointsAtTheFault) {
  const std::pair<const char*, const char*> cases[] = {
      {"11.9", ""}, {"8193", ""}, {"", ""}, {"150,5", ","}, {"96abc", "a"}, {"nan", "n"}};
  for (const auto& [text, selected] : cases) {
    SCOPED_TRACE(text);
    // The first answer is refused and the second accepted, so the view at index 1 shows what the
    // refusal selected: the first character that does not belong, or nothing for an empty or
    // out-of-range value.
    const DialogUser user({{.type = text}, {.type = "72"}});
    EXPECT_EQ(client_.PrepareExport({}), Outcome{S_OK});
    EXPECT_THAT(std::exchange(boxes_.lines, {}), ElementsAre("Error: Wrong DPI Value"));
    EXPECT_EQ(user.Views().at(1).selectedText, selected);
    EXPECT_EQ(ConversionDpi(), 72);
  }
}

TEST_F(PrepareExport, KeepsNothingOfACancelledDialog) {
  client_.PrepareExport({u"silent"});
  // The silent call has turned cropping on, so the whole page chosen here would show if it were
  // kept. The 1 is below 12 and refused before the dialog is cancelled.
  const DialogUser user({{.type = "1", .scope = Scope::WholePage}, {.press = kDialogCancel}});
  EXPECT_EQ(client_.PrepareExport({u"dpi=120"}), Outcome{S_FALSE});
  EXPECT_EQ(client_.Configuration(), std::nullopt);
  EXPECT_EQ(ConversionDpi(), 120);
  EXPECT_TRUE(Crops());
}

DialogView FirstView(CExportDlg& dialog) {
  const DialogUser user({});
  EXPECT_EQ(dialog.DoModal(ActiveWindow()), kDialogCancel);
  return user.Views().at(0);
}

TEST(SettingsDialog, StartsFromItsFields) {
  CExportDlg dialog;
  const DialogView view = FirstView(dialog);
  EXPECT_EQ(view.caption, "PSD Export Settings");
  EXPECT_EQ(view.resolution, "96");
  EXPECT_THAT(view.list, ElementsAre("50", "75", "96", "100", "150", "200", "250", "300"));
  EXPECT_EQ(view.scope, Scope::VisibleObjects);

  dialog.visibleOnly = false;
  EXPECT_EQ(FirstView(dialog).scope, Scope::WholePage);
  dialog.showScope = false;
  EXPECT_EQ(FirstView(dialog).scope, std::nullopt);
  dialog.title = "Other";
  EXPECT_EQ(FirstView(dialog).caption, "Other");

  // The field shows whole numbers: 96.4 rounds down, 96.6 rounds up, infinity ends at the largest
  // 32-bit integer and NaN becomes 0.
  const std::pair<double, const char*> resolutions[] = {
      {300, "300"}, {96.4, "96"}, {96.6, "97"}, {HUGE_VAL, "2147483647"}, {NAN, "0"}};
  for (const auto& [dpi, text] : resolutions) {
    dialog.dpi = dpi;
    EXPECT_EQ(FirstView(dialog).resolution, text);
  }
}

}  // namespace
}  // namespace stratify
