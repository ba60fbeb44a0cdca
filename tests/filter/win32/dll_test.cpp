/*
 * Drives the built DLL as a host would, to identify, import, prepare and export files, with its
 * dialogs answered by a DialogUser or measured through their window handles. The fixture loads the
 * DLL and makes a client from it, and the scope chosen in PrepareExport() holds for the Export()
 * that follows on that client. The last tests load and unload the DLL across threads, where the
 * order of the steps matters.
 */
#include <gmock/gmock.h>

#include <future>
#include <thread>

#include "common/errors.h"
#include "resources/settings_dialog.h"
#include "tests/support/filter/configuration.h"
#include "tests/support/filter/dialog_user.h"
#include "tests/support/filter/side_by_side.h"
#include "tests/support/filter/win32/dialog_watch.h"
#include "tests/support/filter/win32/filter_dll.h"
#include "tests/support/memory_stream.h"
#include "tests/support/message_box_log.h"
#include "tests/support/native_stream.h"
#include "tests/support/psd_builder.h"
#include "tests/support/read_psd.h"
#include "tests/support/temp_folder.h"

namespace stratify {
namespace {

using testing::Contains;
using testing::ElementsAre;

class Dll : public testing::Test {
 protected:
  // Members are destroyed in reverse order, so the client goes before the DLL that it came from.
  const FilterDll dll_;
  FilterClient client_ = dll_.NewClient();
  MessageBoxLog boxes_;
  const TempFolder folder_;
  // The name is outside ASCII, so the path has to pass through as UTF-16.
  const std::u16string psd_ = folder_.Write(u"\u65E5.psd", PsdBuilder().Resolution(300).Build());
  MemoryStream output_;
};

TEST_F(Dll, IdentifiesFiles) {
  EXPECT_EQ(client_.IdentifyFile(psd_), 10);
  // One byte short of the signature 8BPS.
  EXPECT_EQ(client_.IdentifyFile(folder_.Write(u"short.psd", BytesOf("8BP"))), 0);
  EXPECT_EQ(client_.IdentifyFile(folder_.PathOf(u"missing.psd")), 0);
}

TEST_F(Dll, BuildsTheConfigurationFromItsDialog) {
  EXPECT_EQ(client_.PrepareExport({u"silent", u"dpi=200"}), Outcome{S_OK});
  EXPECT_EQ(client_.Configuration(), ConfigurationWith(""));
  {
    // Picks count from 0, so 4 is the fifth entry of the list, 150.
    const DialogUser user({{.pick = 4}});
    EXPECT_EQ(client_.PrepareExport({}), Outcome{S_OK});
    EXPECT_EQ(client_.Configuration(), ConfigurationWith("dpi=\"150\" "));
  }
  {
    const DialogUser user({{.type = "96abc"}, {.type = "150.5"}});
    EXPECT_EQ(client_.PrepareExport({}), Outcome{S_OK});
    EXPECT_EQ(client_.Configuration(), ConfigurationWith("dpi=\"150,5\" "));
    EXPECT_THAT(boxes_.lines, ElementsAre("Error: Wrong DPI Value"));
  }
  // Cancelling leaves no configuration, not even the one from the call before.
  const DialogUser user({{.press = kDialogCancel}});
  EXPECT_EQ(client_.PrepareExport({}), Outcome{S_FALSE});
  EXPECT_EQ(client_.Configuration(), std::nullopt);
}

TEST_F(Dll, AsksOnlyForTheResolutionOfAnImport) {
  const DialogUser user({});
  EXPECT_EQ(client_.Import(psd_, &output_, {u"dpi=120"}), Outcome{kImportCancelled});
  const DialogView view = user.Views().at(0);
  EXPECT_EQ(view.caption, "PSD Import Settings");
  EXPECT_EQ(view.resolution, "120");
  EXPECT_EQ(view.scope, std::nullopt);
}

TEST_F(Dll, ImportsAtTheConfirmedResolutionWithItsOwnProfiles) {
  const DialogUser user({{.type = "150"}});
  const Bytes file = PsdBuilder().Mode(ColourMode::Cmyk).Build();
  // The empty options leave out silent, so the dialog opens, and the 150 typed there has to reach
  // the document record.
  ASSERT_EQ(client_.Import(folder_.Write(u"in.psd", file), &output_, {}), Outcome{S_OK});
  const NativeRecords records = ParseNativeStream(output_.contents);
  EXPECT_THAT(records, Contains(NativeRecord{TagDocumentResolution, LeDouble(150)}));
  EXPECT_THAT(TagsOf(records), Contains(TagBitmapPng));
}

TEST_F(Dll, ImportsAndExports) {
  const PsdBuilder file =
      PsdBuilder().Size(4, 4).Layer(LayerBuilder("sky").At({0, 0, 4, 2}).Fill({0, 0, 255}));
  ASSERT_EQ(client_.Import(folder_.Write(u"in.psd", file.Build()), &output_), Outcome{S_OK});
  MemoryStream input(output_.contents);
  ASSERT_EQ(client_.Export(folder_.PathOf(u"out.psd"), &input), Outcome{S_OK});
  EXPECT_EQ(ReadPsd(folder_.Read(u"out.psd")).layers.at(0).name, u"sky");
}

TEST_F(Dll, ExportsWithTheScopeChosenInItsDialog) {
  const PsdBuilder file =
      PsdBuilder().Size(6, 5).Layer(LayerBuilder("sky").At({1, 2, 4, 4}).Fill({0, 0, 255}));
  ASSERT_EQ(client_.Import(folder_.Write(u"in.psd", file.Build()), &output_), Outcome{S_OK});
  // The layer is 3 by 2 pixels at (1, 2). The scope of visible objects crops the canvas to that
  // size and moves the layer to the corner, while the whole page keeps 6 by 5 and the position.
  const struct {
    Scope scope;
    Rect canvas, placement;
  } cases[] = {
      {Scope::VisibleObjects, {0, 0, 3, 2}, {0, 0, 3, 2}},
      {Scope::WholePage, {0, 0, 6, 5}, {1, 2, 4, 4}},
  };
  for (const auto& c : cases) {
    const DialogUser user({{.scope = c.scope}});
    ASSERT_EQ(client_.PrepareExport({}), Outcome{S_OK});
    MemoryStream input(output_.contents);
    ASSERT_EQ(client_.Export(folder_.PathOf(u"out.psd"), &input), Outcome{S_OK});
    const PsdLayerRecord layer = ReadPsd(folder_.Read(u"out.psd")).layers.at(0);
    EXPECT_EQ(layer.layerRect, c.canvas);
    EXPECT_EQ(layer.placement, c.placement);
  }
}

struct Layout {
  RECT dialog, ok, cancel, scope;
};

// Measures the next dialog, and closes it as the button in its caption does.
void MeasureNextDialog(Layout& layout) {
  // This only registers the callback, which runs once a dialog opens, so layout has to live until
  // then.
  OnNextSettingsDialog([&layout](HWND dialog) {
    GetWindowRect(dialog, &layout.dialog);
    for (const auto& [id, bounds] :
         {std::pair(IDOK, &layout.ok), std::pair(IDCANCEL, &layout.cancel),
          std::pair(IDC_VISIBLE_OBJECTS, &layout.scope)}) {
      GetWindowRect(GetDlgItem(dialog, id), bounds);
    }
    // Posted, not sent, so that the callback returns before the dialog handles the message.
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
}

TEST_F(Dll, ClosesUpTheImportDialogWhereTheScopeWas) {
  Layout full{}, shortened{};
  MeasureNextDialog(full);
  EXPECT_EQ(client_.PrepareExport({}), Outcome{S_FALSE});
  MeasureNextDialog(shortened);
  EXPECT_EQ(client_.Import(psd_, &output_, {}), Outcome{kImportCancelled});

  // The distance is the height that the scope took. With the scope at 200 and OK at 240 it is 40:
  // both buttons and the lower edge move up by 40, and the other edges must stay where they were
  // on the screen.
  const LONG distance = full.ok.top - full.scope.top;
  ASSERT_GT(distance, 0);
  OffsetRect(&full.ok, 0, -distance);
  OffsetRect(&full.cancel, 0, -distance);
  full.dialog.bottom -= distance;
  EXPECT_TRUE(EqualRect(&shortened.ok, &full.ok));
  EXPECT_TRUE(EqualRect(&shortened.cancel, &full.cancel));
  EXPECT_TRUE(EqualRect(&shortened.dialog, &full.dialog));
}

// Two single-threaded apartments, each with a filter of its own, call the DLL at once.
TEST(DllFromTwoApartments, EachConvertsAsIfAlone) {
  const FilterDll dll;
  const SideBySide differing = CompareSideBySide([&dll] { return dll.NewClient(); }, 96, 150, 30);
  EXPECT_EQ(differing.first, 0);
  EXPECT_EQ(differing.second, 0);
}

// The caller sees the error as a failure with its message, not as an exception.
void ThrowInside(const FilterDll& dll) {
  MemoryStream output;
  EXPECT_EQ(dll.NewClient().Import(u"missing.psd", &output), FailureWithMessage(ErrFileOpen));
}

// The C++ run-time library keeps data for each thread that has thrown.
TEST(DllUnloading, LeavesNothingForAThreadToRunIntoWhenItEnds) {
  std::optional<FilterDll> dll(std::in_place);
  // The promises fix the order: the thread throws, the DLL is unloaded, and then the thread ends.
  // A clean-up for that thread still registered by the DLL would then run into code that is gone.
  std::promise<void> thrown, unloaded;
  std::thread thread([&] {
    ThrowInside(*dll);
    thrown.set_value();
    unloaded.get_future().wait();
  });
  thrown.get_future().wait();
  EXPECT_EQ(dll->Call("DllCanUnloadNow"), S_OK);
  dll.reset();
  // If the module were still loaded, the end of the thread would prove nothing.
  EXPECT_FALSE(GetModuleHandleW(L"Stratify.DLL"));
  unloaded.set_value();
  thread.join();
  // A DLL loaded afresh has to report the same error again.
  ThrowInside(FilterDll());
}

TEST(DllUnloading, LeavesComInitialisedOnAThreadThatDidNotLoadIt) {
  std::optional<FilterDll> dll;
  std::thread([&] { dll.emplace(); }).join();
  std::thread([&] {
    const ComInitialisation com;
    dll.reset();
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    // Had the unloading undone the COM initialisation of this thread, this call would fail with
    // CO_E_NOTINITIALIZED.
    EXPECT_EQ(CoGetApartmentType(&type, &qualifier), S_OK);
  }).join();
}

}  // namespace
}  // namespace stratify
