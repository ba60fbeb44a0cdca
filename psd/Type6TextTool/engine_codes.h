#pragma once

// What numbers mean in the EngineData of a text layer.

#include <cstdint>

namespace stratify {

// In the text: a new line within a paragraph.
inline constexpr char16_t kLineBreak = u'\x03';

enum class Justification : int32_t { Left = 0, Right = 1, Centre = 2, Full = 6 };
enum class FontBaseline : int32_t { Normal, Superscript, Subscript };
enum class FontCaps : int32_t { Normal, Small, All };
enum class ColourType : int32_t { Grey = 0, Rgb = 1, Cmyk = 2 };
enum class FontType : int32_t { Invisible = 0, Text = 1 };

}  // namespace stratify
