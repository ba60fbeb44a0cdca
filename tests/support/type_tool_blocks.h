#pragma once

// The data of the two blocks in which a layer keeps its text.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace stratify {

// xx, xy, yx, yy, tx, ty.
using BlockTransform = std::array<double, 6>;

inline constexpr BlockTransform kIdentityTransform = {1, 0, 0, 1, 0, 0};

// A 'TySh' block, with no more of its descriptor than the EngineData.
struct Type6Block {
  struct Run {
    double length;
    std::string members{};  // As EngineData: "/FontSize 12 /Underline true".
  };

  BlockTransform transform = kIdentityTransform;
  std::u16string text = u"Hi\r";
  // Without any, one plain run covers the text.
  std::vector<Run> paragraphs{};
  std::vector<Run> styles{};
  std::vector<std::optional<std::u16string>> fonts = {u"ArialMT"};
  std::string normalStyle = "/Font 0 /FontSize 12";
  std::string box{};  // "left top right bottom"; empty for point text.

  Bytes Build() const;
};

// A 'tySh' block.
struct LegacyBlock {
  struct Face {
    uint16_t id;
    std::string family;
    std::string style = "Regular";
  };
  struct Style {
    uint16_t id;
    uint16_t face;
    uint32_t size = 12 << 16;
    int32_t tracking = 0;
    int32_t kerning = 0;
    int32_t leading = 0;
    int32_t baselineShift = 0;
    bool autoKern = false;
  };
  struct Piece {
    std::u16string text;
    uint16_t style = 1;
  };
  using Line = std::vector<Piece>;

  uint16_t version = 1;
  BlockTransform transform = kIdentityTransform;
  uint16_t fontVersion = 6;
  std::vector<Face> faces = {{1, "Arial"}};
  std::vector<Style> styles = {{1, 1}};
  int32_t x = 0;
  int32_t y = 0;
  uint16_t alignment = 0;
  std::vector<Line> lines = {{{u"Hi"}}};
  std::array<uint16_t, 5> colour{};  // The space, then the components.

  Bytes Build() const;
};

}  // namespace stratify
