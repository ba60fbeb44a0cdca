#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/file_memory.h"
#include "common/icc_profile.h"
#include "native/record_writer.h"
#include "psd/layer_record.h"

namespace stratify {

// Writes the content of one document's pixel layers: the profile, the bitmap as PNG, and the object
// that places it.
class BitmapLayerWriter {
 public:
  BitmapLayerWriter(RecordWriter& writer, const PSD_ICCProfile& profile, bool invertAlpha)
      : writer_(writer), profile_(profile), invertAlpha_(invertAlpha) {}

  // The transparency of a layer that is still CMYK is inverted in place. Throws when memory runs
  // out, and ErrInvalidParameter for a layer that does not fit 32-bit millipoints or has no PNG
  // form, or whose PNG, written as it is made, did not come to the size that its record declared.
  void Write(PsdLayerRecord& layer, std::u16string_view bitmapName);

 private:
  struct Corners;

  // Every layer repeats the profile, which would let a small file ask for a vast stream. Once the
  // copies come to this much, the last one serves the remaining layers.
  static constexpr uint64_t kMaxProfileBytes = 1 << 30;

  Reference WriteProfile();
  Reference WriteColours(const PsdLayerRecord& layer, std::u16string_view name);
  int32_t WriteStoredPng(const PsdLayerRecord& layer, std::u16string_view name);
  Reference WriteTransparency(PackedDib& transparency, std::u16string_view name);
  Reference WriteProperties(int32_t bitmap);
  void WriteAttributes(const PsdLayerRecord& layer, const Corners& corners,
                       std::optional<Reference> transparency);

  RecordWriter& writer_;
  const PSD_ICCProfile& profile_;
  bool invertAlpha_;
  Reference lastProfile_{0};
  uint64_t profileBytes_ = 0;
  // A compressed PNG is made here before its record, which has to start with its size. One buffer
  // serves all layers, since Windows copies a large block each time it grows.
  CFileMemory png_{OpenMode::ReadWrite};
};

}  // namespace stratify
