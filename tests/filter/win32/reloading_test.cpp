// A host may unload the DLL when it is idle, and load it again for the next document, any number of
// times in one process: each unload gives back what its load took.

#include <gmock/gmock.h>
#include <windows.h>

#include "tests/support/filter/win32/filter_dll.h"
#include "tests/support/memory_stream.h"
#include "tests/support/profiles.h"
#include "tests/support/psd_builder.h"
#include "tests/support/temp_folder.h"
#include "tests/support/type_tool_blocks.h"
#include "tests/support/win32/process_resources.h"

namespace stratify {
namespace {

// More than a process has TLS slots.
constexpr int kLoads = 1200;

// Imports a document with a pixel layer and a text layer, whose colours go through the colour
// library, and exports it again.
void LoadUseAndUnload(const std::u16string& in, const std::u16string& out) {
  const FilterDll dll;
  FilterClient client = dll.NewClient();
  MemoryStream records;
  ASSERT_EQ(client.Import(in, &records), Outcome{S_OK});
  MemoryStream input(records.contents);
  ASSERT_EQ(client.Export(out, &input), Outcome{S_OK});
}

TEST(DllReloading, GivesBackAllThatEachLoadTook) {
  const TempFolder folder;
  const PsdBuilder document = PsdBuilder()
                                  .Size(8, 8)
                                  .Resource(ImageResourceId::IccProfile, SwappedRgbProfile())
                                  .Layer(LayerBuilder("sky").At({0, 0, 4, 2}).Fill({0, 0, 255}))
                                  .Layer(LayerBuilder("title")
                                             .At({1, 2, 5, 4})
                                             .Fill({9, 9, 9})
                                             .Block("TySh", Type6Block{}.Build()));
  const std::u16string in = folder.Write(u"in.psd", document.Build());
  const std::u16string out = folder.PathOf(u"out.psd");

  LoadUseAndUnload(in, out);
  const ProcessResources first = ProcessResourcesNow();
  for (int load = 1; load < kLoads && !HasFatalFailure(); ++load) LoadUseAndUnload(in, out);
  const ProcessResources last = ProcessResourcesNow();
  EXPECT_EQ(last.firstFreeTlsIndex, first.firstFreeTlsIndex);
  EXPECT_EQ(last.nextHandle, first.nextHandle);
  EXPECT_LT(last.heapBytes, first.heapBytes + 1024);
}

}  // namespace
}  // namespace stratify
