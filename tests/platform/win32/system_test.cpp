/*
 * Checks what depends on Windows itself: font metrics, the ProgIDs that name the source of an
 * error, captured message boxes, and drive and device names. The font tests compare with fixed
 * numbers, so the fonts they name have to be available.
 */
#include <gmock/gmock.h>

#include "platform/error_info.h"
#include "platform/files.h"
#include "platform/font_metrics.h"
#include "tests/support/message_box_log.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

TEST(FontMetrics, MeasureTheMOfTheFaceAndStyle) {
  // Widths are in thousandths of the em, so the M of Arial is 0.833 em wide.
  EXPECT_EQ(MeasureWidthOfM(u"Arial", false, false), 833);
  EXPECT_EQ(MeasureWidthOfM(u"Liberation Serif", false, false), 889);
  EXPECT_EQ(MeasureWidthOfM(u"Liberation Serif", true, false), 944);
  EXPECT_EQ(MeasureWidthOfM(u"Liberation Serif", false, true), 833);
  // A LOGFONTW holds 32 units of a face name, terminator included; a longer one must still give a
  // width.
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

TEST(ErrorInformation, NamesTheProgIdOfAClassOfTheActivationContext) {
  const ComInitialisation com;
  const TempFolder folder;
  // The class is listed in this manifest alone, so its ProgID has to come from the active context.
  const std::u16string manifest = folder.Write(u"classes.manifest", BytesOf(R"(<?xml version="1.0"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <assemblyIdentity type="win32" name="Classes" version="1.0.0.0"/>
  <file name="classes.dll">
    <comClass clsid="{5D0C7A1E-2B3F-4C8D-9E6A-7F1B2C3D4E5F}" progid="Classes.Listed.1"/>
  </file>
</assembly>
)"));
  ACTCTXW context{};
  context.cbSize = sizeof context;
  context.lpSource = reinterpret_cast<const wchar_t*>(manifest.c_str());
  const std::unique_ptr<void, CallOnDelete<ReleaseActCtx>> made(CreateActCtxW(&context));
  // CreateActCtxW reports failure with this value, not with null.
  ASSERT_NE(made.get(), INVALID_HANDLE_VALUE);
  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(made.get(), &cookie));
  // The same number as the clsid in the manifest; the two have to change together.
  const CLSID listed = {
      0x5D0C7A1E, 0x2B3F, 0x4C8D, {0x9E, 0x6A, 0x7F, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
  SetErrorInformation(listed, u"Failed");
  EXPECT_EQ(TakeErrorInformation().value().source, u"Classes.Listed.1");
  // Comes before made releases the context at the end of the scope, which in turn comes before
  // folder goes.
  DeactivateActCtx(0, cookie);
}

TEST(MessageBoxes, AreCapturedFromTheSystemAsUtf8) {
  MessageBoxLog log;
  // In code page 1252, 0x80 is the euro sign and 0xE9 is an accented e. The log holds both as
  // UTF-8.
  EXPECT_EQ(MessageBoxA(nullptr, "5 \x80", "Caf\xE9", MB_OK | MB_ICONERROR), IDOK);
  EXPECT_THAT(log.lines, testing::ElementsAre("Caf\xC3\xA9: 5 \xE2\x82\xAC"));
}

TEST(Files, KnowDrivesAndDevices) {
  // Without a slash, the colon ends the drive part.
  EXPECT_EQ(FileNameOf(u"C:a.psd"), u"a.psd");
  EXPECT_EQ(FileNameOf(u"C:\\x/y\\a.b.psd"), u"a.b.psd");
  EXPECT_TRUE(IsDosDeviceName("NUL"));
  EXPECT_FALSE(IsDosDeviceName("a.psd"));
}

}  // namespace
}  // namespace stratify
