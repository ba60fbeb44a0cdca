#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/file.h"
#include "psd/text/layer_text_record.h"
#include "psd/text/var_size_struct.h"

namespace stratify {

// The older type-tool block, 'tySh', for writing: tables of faces and of styles, then lines of
// characters. Faces and styles are referred to by their position, counted from 1.
class TypeToolInfo final : public IVarSizeStruct, BigEndianWriter {
 public:
  // Fills this new block from `record` and writes it. Clears the record's elements unless it says
  // to keep them. A block of 32 KiB or more throws ErrFileWrite before anything is written.
  void Build(LayerTextRecord& record, vcFile& file);

  size_t GetSize() const override;
  void Write(vcFile& file) const override;

 private:
  struct FontInfo final : IVarSizeStruct, BigEndianWriter {
    struct FontFaceInfo {
      PString fontName, familyName, styleName;

      bool operator==(const FontFaceInfo&) const = default;
    };

    size_t GetSize() const override;
    void Write(vcFile& file) const override;

    std::vector<FontFaceInfo> faces;
  };

  struct StyleEntry {
    uint16_t faceNumber;
    int32_t size, tracking, kerning, leading, baselineShift;
    bool autoKern;

    bool operator==(const StyleEntry&) const = default;
  };

  struct StyleInfo final : IVarSizeStruct, BigEndianWriter {
    size_t GetSize() const override;
    void Write(vcFile& file) const override;

    std::vector<StyleEntry> styles;
  };

  struct TextInfo final : IVarSizeStruct, BigEndianWriter {
    struct StyledChar {
      char16_t code;
      uint16_t styleNumber;
    };
    using LineInfo = std::vector<StyledChar>;

    size_t CharacterCount() const;
    size_t GetSize() const override;
    void Write(vcFile& file) const override;
    void WriteLine(vcFile& file, const LineInfo& line) const;

    int32_t placementX = 0;
    int32_t placementY = 0;
    std::vector<LineInfo> lines;
    uint32_t colour = 0;  // 0x00BBGGRR, for all of the text.
    bool antiAlias = false;
  };

  void AddElements(const LayerTextRecord& record);
  uint16_t AddStyle(const TextElement& run, int32_t leading);

  std::array<double, 6> transform_{};
  FontInfo fontInfo_;
  StyleInfo styleInfo_;
  TextInfo textInfo_;
};

}  // namespace stratify
