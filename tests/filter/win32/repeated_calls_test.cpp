// A host calls one loaded DLL for document after document, all day: whatever a call ends in, it
// gives back what it took.

#include <gmock/gmock.h>
#include <windows.h>

#include <functional>

#include "tests/support/filter/win32/filter_dll.h"
#include "tests/support/memory_stream.h"
#include "tests/support/message_box_log.h"
#include "tests/support/psd_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/win32/process_resources.h"

namespace stratify {
namespace {

// Enough for small losses to show against the limit of 1024 bytes: 21 bytes kept by each call add
// up to 1050.
constexpr int kRounds = 50;

TEST(RepeatedCalls, GiveBackAllThatEachCallTook) {
  const FilterDll dll;
  MessageBoxLog boxes;  // The failed export says so in a box too.
  const TempFolder folder;
  const PsdBuilder document =
      PsdBuilder().Size(4, 4).Layer(LayerBuilder("sky").At({0, 0, 2, 2}).Fill({0, 0, 255}));
  // 40 bytes keep the whole PSD header, which has 26, and break off in the sections after it.
  Bytes truncated = document.Build();
  truncated.resize(40);
  const std::u16string good = folder.Write(u"good.psd", document.Build());
  const std::u16string out = folder.PathOf(u"out.psd");
  MemoryStream records;
  ASSERT_EQ(dll.NewClient().Import(good, &records), Outcome{S_OK});

  const auto import = [&](const std::u16string& path) {
    // The path is copied, since the temporary string it may come from is gone by the time the call
    // runs.
    return [&, path] {
      MemoryStream output;
      return dll.NewClient().Import(path, &output).result;
    };
  };
  const auto exportOf = [&](const Bytes& stream, const std::u16string& path) {
    // Each call reads a new stream made from the copied bytes, so no round starts where the last
    // one stopped.
    return [&, stream, path] {
      MemoryStream input(stream);
      return dll.NewClient().Export(path, &input).result;
    };
  };
  const struct {
    const char* what;
    std::function<HRESULT()> call;
    HRESULT result;
  } cases[] = {
      {"an import", import(good), S_OK},
      {"an import of a missing file", import(folder.PathOf(u"missing.psd")), DISP_E_EXCEPTION},
      {"an import of a truncated file", import(folder.Write(u"short.psd", truncated)),
       DISP_E_EXCEPTION},
      {"an import that is refused",
       import(folder.Write(u"zip.psd", PsdBuilder().Composite(Hex("0002 789C")).Build())),
       DISP_E_EXCEPTION},
      {"an export", exportOf(records.contents, out), S_OK},
      {"an export to a missing folder", exportOf(records.contents, folder.PathOf(u"no\\out.psd")),
       DISP_E_EXCEPTION},
      {"an export of what is no record stream", exportOf(Hex("0102 0304"), out), E_FAIL},
  };
  for (const auto& c : cases) {
    // This first call checks the result and also takes what is taken only once, so that it does
    // not count as a loss.
    ASSERT_EQ(c.call(), c.result) << c.what;
    boxes.lines.clear();
    const ProcessResources first = ProcessResourcesNow();
    for (int round = 0; round < kRounds; ++round) {
      c.call();
      // The log's lines take heap memory of their own, so they are dropped before each
      // measurement.
      boxes.lines.clear();
    }
    const ProcessResources last = ProcessResourcesNow();
    // A handle left open would take a place in the process's table and move the next one.
    EXPECT_EQ(last.nextHandle, first.nextHandle) << c.what;
    EXPECT_LT(last.heapBytes, first.heapBytes + 1024) << c.what;
  }
}

}  // namespace
}  // namespace stratify
