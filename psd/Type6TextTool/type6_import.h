#pragma once

#include <cstdint>

#include "native/record_writer.h"
#include "psd/layer_record.h"
#include "psd/text/engine_value.h"

namespace stratify {

enum class Type6ImportResult : int32_t { Converted = 1, NotParsable = 2, NoEngineData = 3 };

// The 'TySh' block of a layer, read before anything is written, so that the caller can decide by
// what it holds. It refers to the layer, which must outlive it. Throws only when memory runs out.
class Type6Story {
 public:
  explicit Type6Story(const PsdLayerRecord& layer);

  // Converted when there is a story to write.
  Type6ImportResult Result() const { return result_; }

  // Writes the story with every level closed; nothing unless Result is Converted.
  void Write(RecordWriter& writer) const;

 private:
  const PsdLayerRecord& layer_;
  Type6ImportResult result_ = Type6ImportResult::NoEngineData;
  Obj root_;
};

// Reads the 'TySh' block of `layer` and writes it as a native text story, with every level closed.
// Unless it answers Converted it has written nothing. Throws only when memory runs out.
[[nodiscard]] Type6ImportResult ImportType6TextLayer(RecordWriter& writer,
                                                     const PsdLayerRecord& layer);

}  // namespace stratify
