#pragma once

// PSD text names a font by its PostScript name, the host by its family with bold and italic flags.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "common/file.h"
#include "platform/resources.h"

namespace stratify {

inline constexpr uint16_t kFontMapId = 207;
inline constexpr char kFontMapType[] = "PS_FONT_MAP";

// The name that a mapper can look up. Asked for the other, it guesses.
enum class FontMapMode : uint8_t { ByFamily, ByPostScript };

struct FontMapRecord {
  static constexpr int32_t kRegularWeight = 400;
  static constexpr int32_t kBoldWeight = 700;

  std::u16string family{};
  std::u16string postScriptName{};
  int32_t weight = kRegularWeight;
  bool italic = false;

  bool IsBold() const { return weight >= kBoldWeight; }
};

// A font as the host names it.
template <typename String>
struct BasicFontFace {
  String family{};
  bool bold = false;
  bool italic = false;

  bool operator==(const BasicFontFace&) const = default;
};

using FontFace = BasicFontFace<std::u16string>;
using AnsiFontFace = BasicFontFace<std::string>;

// Maps between the two kinds of name: by a font map where that has the font, else by guessing.
class CFontMapper {
 public:
  explicit CFontMapper(FontMapMode mode = FontMapMode::ByFamily) : mode_(mode) {}

  // Adds the records of a font map; of those with the same key the first counts. False when there
  // is no map to read or it has no usable record. A map that ends early throws ErrFileRead, and the
  // records before its end stay.
  bool LoadFromResource(ModuleHandle module, uint16_t id, const char* type);
  bool LoadRecords(vcFile& stream);

  FontFace PostScriptToFamily(std::u16string_view name) const;
  std::u16string FamilyToPostScript(std::u16string_view family, bool bold, bool italic) const;

  // The same in the ANSI code page.
  AnsiFontFace PostScriptToFamilyA(std::string_view name) const;
  std::string FamilyToPostScriptA(std::string_view family, bool bold, bool italic) const;

 private:
  const FontMapRecord* Find(FontMapMode mode, std::u16string_view key) const;

  std::map<std::u16string, FontMapRecord, std::less<>> lookup_;
  FontMapMode mode_;
};

// The mapper of `mode` with the module's own font map, loaded on first use. A load that throws
// leaves nothing behind, and the next call tries again.
const CFontMapper& SharedFontMapper(FontMapMode mode);

}  // namespace stratify
