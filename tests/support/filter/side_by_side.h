#pragma once

// Two filters called at once, each from a thread of its own, as two apartments of a host call them.

#include <functional>
#include <string>

#include "tests/support/bytes.h"
#include "tests/support/filter/filter_client.h"

namespace stratify {

// What one import of a document and the export of its records made.
struct RoundTrip {
  Bytes records;
  Bytes file;
  Outcome cutShort = {S_OK};  // Of an export of the records' first bytes alone.

  bool operator==(const RoundTrip&) const = default;
};

// A document of `dpi` with a pixel layer and a text layer, imported, prepared for export at the
// same resolution and exported again, in a folder of its own; then the records cut short, exported
// to fail.
RoundTrip ImportAndExport(FilterClient& client, double dpi);

// For each thread, how many of `rounds` round trips differed from the same made alone.
struct SideBySide {
  int first = 0;
  int second = 0;
};

// Runs `rounds` round trips of a document at `firstDpi` and, at the same time, of one at
// `secondDpi`, each thread with a filter from `newClient`, and then one of each alone. `newClient`
// is called on the thread that uses the filter.
SideBySide CompareSideBySide(const std::function<FilterClient()>& newClient, double firstDpi,
                             double secondDpi, int rounds);

}  // namespace stratify
