/*
 * Prints a native file's records as the importer reads them. ListRecords opens the stream and
 * registers PrintRecord, which gets the nesting depth through the context pointer and updates it
 * from one record to the next.
 */
#include "host/record_listing.h"

#include <algorithm>

#include "host/failure.h"
#include "host/file_streams.h"
#include "host/system.h"
#include "native/importer.h"

namespace stratify {
namespace {

// Deeper levels are indented no further, which keeps the listing linear in the file's size.
constexpr size_t kDeepestIndent = 64;

int32_t PrintRecord(void* context, BastionFileRecord& record) {
  size_t& depth = *static_cast<size_t*>(context);
  const NativeTag tag = record.GetTag();
  // Stepping out before printing lines a TagUp up with its TagDown: at depth 0 both stand at the
  // margin and the records between them get two spaces. A TagUp without a TagDown leaves the depth
  // at 0, where a decrement would wrap around.
  if (tag == TagUp && depth > 0) --depth;

  std::string line(2 * std::min(depth, kDeepestIndent), ' ');
  line += TagName(tag).empty() ? "unknown" : TagName(tag);
  line += " (" + std::to_string(tag) + ") #" + std::to_string(record.GetRecordNumber());
  if (record.GetSize() > 0) line += ", size " + std::to_string(record.GetSize());
  Print(stdout, line + "\n");

  if (tag == TagDown) ++depth;
  return 0;
}

}  // namespace

void ListRecords(const std::u16string& path) {
  InputStream input(path);
  CImporter importer;
  if (!importer.OpenStream(&input)) throw Failure("Not a native document:", path);
  size_t depth = 0;
  if (!importer.SetRecordCallback(&depth, PrintRecord) || !importer.ReadRecords()) {
    throw Failure("Cannot read to the end of", path);
  }
}

}  // namespace stratify
