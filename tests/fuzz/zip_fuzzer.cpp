// The input is a zip archive. It is unpacked as a resource, and its members are read in pieces.

#include "common/resource_loader.h"
#include "common/zip_archive.h"
#include "tests/fuzz/harness.h"

namespace stratify {

void Fuzz(Bytes input, const TempFolder&) {
  UnpackResource(input);

  const std::unique_ptr archive = MemZipArchive::OpenFromMemory(input, "password");
  Bytes piece(1000);
  // Backward too, and past both ends.
  for (const int32_t index : {-2, -1, 1, 0, 0, 2, 3}) {
    ZipItemInfo info;
    MemZipArchive::ItemInfo(archive.get(), index, info);
    while (MemZipArchive::ExtractToMemory(archive.get(), index, piece) == ZipResult::More) {
    }
  }
}

}  // namespace stratify
