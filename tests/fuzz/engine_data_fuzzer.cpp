// The input is the data of a 'TySh' block. Its EngineData is parsed and written again, and the
// block is imported as a story, which closes all its levels.

#include <gtest/gtest.h>

#include "common/file_memory.h"
#include "psd/Type6TextTool/type6_import.h"
#include "psd/text/engine_reader.h"
#include "tests/fuzz/harness.h"
#include "tests/support/story_tree.h"

namespace stratify {

void Fuzz(Bytes input, const TempFolder&) {
  AdobeDictProcessor reader;
  if (reader.SetInput(input) && reader.Parse()) {
    CFileMemory written(OpenMode::Create);
    reader.Root().Write(written, 0);
  }

  const PsdLayerRecord layer{.layerRect = {0, 0, 100, 100}, .engineData = std::move(input)};
  Type6ImportResult result;
  const NativeRecords records =
      WrittenRecords([&](RecordWriter& writer) { result = ImportType6TextLayer(writer, layer); });
  ExpectBalancedLevels(records);
  EXPECT_EQ(records.empty(), result != Type6ImportResult::Converted);
}

}  // namespace stratify
