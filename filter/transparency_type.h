#pragma once

// Between the blend modes of a PSD layer and the transparency types of native records.

#include <cstdint>
#include <utility>

#include "psd/layer_record.h"

namespace stratify {

// The numbers are the host's.
enum class TransparencyType : uint8_t {
  Normal = 1,
  Multiply = 2,
  Screen = 3,
  Overlay = 43,
  HardLight = 46,
  SoftLight = 49,
  Luminosity = 52,
  Colour = 55,
};

// A type that stands twice is exported as its first blend mode.
inline constexpr std::pair<TransparencyType, BlendMode> kTransparencyTypes[] = {
    {TransparencyType::Normal, BlendMode::Normal},
    {TransparencyType::Multiply, BlendMode::Multiply},
    {TransparencyType::Screen, BlendMode::Screen},
    {TransparencyType::Overlay, BlendMode::Overlay},
    {TransparencyType::HardLight, BlendMode::HardLight},
    {TransparencyType::SoftLight, BlendMode::SoftLight},
    {TransparencyType::Luminosity, BlendMode::HostLuminosity},
    {TransparencyType::Luminosity, BlendMode::Luminosity},
    {TransparencyType::Colour, BlendMode::HostColour},
    {TransparencyType::Colour, BlendMode::Colour},
};

// Normal for a mode that the host lacks.
constexpr TransparencyType BlendToTransparencyType(BlendMode blendMode) {
  for (const auto& [type, mode] : kTransparencyTypes) {
    if (mode == blendMode) return type;
  }
  return TransparencyType::Normal;
}

// Sets the layer's blend mode, unless the type is not known. Only its low eight bits count.
inline void TransparencyTypeToBlend(uint32_t transparencyType, PsdLayerRecord& layer) {
  for (const auto& [type, mode] : kTransparencyTypes) {
    if (type == TransparencyType{static_cast<uint8_t>(transparencyType)}) {
      layer.blendMode = mode;
      return;
    }
  }
}

}  // namespace stratify
