/*
 * Takes a filter through a whole import and export, first on two threads at once and then alone at
 * each resolution, and counts the concurrent trips that differ from the lone one. Each thread
 * fills a vector of its own, which is read only after both joins. A trip that fails midway returns
 * what it has gathered so far, so its failure shows as a difference.
 */
#include "tests/support/filter/side_by_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/unicode.h"
#include "tests/support/memory_stream.h"
#include "tests/support/psd_builder.h"
#include "tests/support/start_line.h"
#include "tests/support/temp_folder.h"
#include "tests/support/type_tool_blocks.h"

namespace stratify {

RoundTrip ImportAndExport(FilterClient& client, double dpi) {
  const Type6Block text{.transform = {1, 0, 0, 1, 6, 20}, .styles = {{3, "/FontSize 10.5"}}};
  const PsdBuilder document = PsdBuilder()
                                  .Size(40, 30)
                                  .Resolution(dpi)
                                  .Layer(LayerBuilder("sky").At({2, 3, 30, 12}).Fill({0, 0, 255}))
                                  .Layer(LayerBuilder("title")
                                             .At({6, 14, 26, 24})
                                             .Fill({9, 9, 9})
                                             .Block("TySh", text.Build()));
  const TempFolder folder;
  MemoryStream records;
  RoundTrip trip;
  if (client.Import(folder.Write(u"in.psd", document.Build()), &records) != Outcome{S_OK}) {
    return trip;
  }
  trip.records = records.contents;
  // std::to_string writes six decimals, so 72 becomes "dpi=72.000000".
  const std::u16string dpiOption = u"dpi=" + Utf8ToUtf16(std::to_string(dpi));
  MemoryStream input(records.contents);
  if (client.PrepareExport({u"silent", dpiOption}) != Outcome{S_OK} ||
      client.Export(folder.PathOf(u"out.psd"), &input) != Outcome{S_OK}) {
    return trip;
  }
  trip.file = folder.Read(u"out.psd");
  // The records have to be at least 40 bytes long for this range to be valid.
  MemoryStream cutShort(Bytes(records.contents.begin(), records.contents.begin() + 40));
  trip.cutShort = client.Export(folder.PathOf(u"short.psd"), &cutShort);
  return trip;
}

SideBySide CompareSideBySide(const std::function<FilterClient()>& newClient, double firstDpi,
                             double secondDpi, int rounds) {
  // Side by side first, so that what the process builds once is built while both threads ask.
  StartLine start(2);
  const auto run = [&](double dpi, std::vector<RoundTrip>& trips) {
    FilterClient client = newClient();
    // The filter is made before the wait, so the trips themselves overlap.
    start.ArriveAndWait();
    for (int round = 0; round < rounds; ++round) trips.push_back(ImportAndExport(client, dpi));
  };
  std::vector<RoundTrip> firstTrips, secondTrips;
  std::thread first(run, firstDpi, std::ref(firstTrips));
  std::thread second(run, secondDpi, std::ref(secondTrips));
  first.join();
  second.join();

  // A lone trip gets a new thread and a new filter as well, so that only the company of the other
  // thread differs.
  const auto alone = [&](double dpi) {
    RoundTrip trip;
    std::thread([&] {
      FilterClient client = newClient();
      trip = ImportAndExport(client, dpi);
    }).join();
    return trip;
  };
  const RoundTrip firstAlone = alone(firstDpi), secondAlone = alone(secondDpi);
  // Without these checks, lone trips that failed just like the concurrent ones would compare equal
  // and count as zero differences.
  EXPECT_FALSE(firstAlone.file.empty());
  EXPECT_FALSE(secondAlone.file.empty());
  EXPECT_TRUE(FAILED(firstAlone.cutShort.result));
  // If both resolutions gave the same result, one thread picking up the other's resolution would
  // go unnoticed.
  EXPECT_NE(firstAlone, secondAlone);

  return {.first = static_cast<int>(std::ranges::count_if(
              firstTrips, [&](const RoundTrip& trip) { return trip != firstAlone; })),
          .second = static_cast<int>(std::ranges::count_if(
              secondTrips, [&](const RoundTrip& trip) { return trip != secondAlone; }))};
}

}  // namespace stratify
