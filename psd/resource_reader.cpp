/*
 * Walks through the image resources and picks out what the document and its layers need.
 * NextResource does the bounds checks for both passes: ReadFirstResolution, which can refuse the
 * document, and ReadImageResources, which collects the rest. Each pass has a ByteReader of its own
 * and so starts at the first resource.
 */
#include "psd/resource_reader.h"

#include "common/byte_reader.h"
#include "platform/numeric.h"
#include "psd/format.h"
#include "psd/iptc_reader.h"

namespace stratify {
namespace {

constexpr size_t kResolutionInfoSize = 16;
constexpr double kFixedOne = 65536.0;     // The resolution is a 16.16 value.
constexpr size_t kShortestResource = 12;  // Signature, id, empty name, data size.

struct ImageResource {
  ImageResourceId id;
  std::span<const uint8_t> data;
};

std::optional<ImageResource> NextResource(ByteReader& section) {
  // 4 + 2 + 2 + 4 bytes, which covers the reads up to the name's length.
  if (section.Remaining() < kShortestResource) return std::nullopt;
  section.Key();  // Programs have signatures of their own.
  const ImageResourceId id{section.U16()};
  // Lengths 0, 3 and 4 become 1, 3 and 5; with the length byte that makes 2, 4 and 6.
  const size_t nameSize = section.U8() | 1;  // With its length byte it is of even size.
  if (section.Remaining() < nameSize + sizeof(uint32_t)) return std::nullopt;
  section.Skip(nameSize);

  const uint32_t size = section.U32();
  if (section.Remaining() < size) return std::nullopt;
  const std::span data = section.Take(size);
  // Data of odd size have a filler byte, which may be lacking after the last resource.
  if (!section.AtEnd()) section.Skip(size % 2);
  return ImageResource{id, data};
}

void CheckAlphaNames(ByteReader names, int count) {
  // Each name is a length byte and its characters. Fewer names than channels are accepted; Skip
  // throws for one that is cut.
  for (int i = 0; i < count && !names.AtEnd(); ++i) names.Skip(names.U8());
}

}  // namespace

int32_t LayerResolution(const PsdDocumentInfo& info) {
  // 71.99 becomes 72.
  return RoundSaturated<int32_t>(info.resolution);
}

BErrorCode ParseResolutionInfo(PsdDocumentInfo& info, std::span<const uint8_t> data) {
  if (data.size() != kResolutionInfoSize) return ErrInvalidParameter;
  // The first four bytes hold the horizontal value: 0x00480000 / 65536 = 72. Data of a wrong size
  // leave `info` untouched.
  info.resolution = ByteReader(data).U32() / kFixedOne;
  info.resolutionUnit = PsdDocumentInfo::kPerInch;
  return ErrNone;
}

BErrorCode ReadFirstResolution(std::span<const uint8_t> section, PsdDocumentInfo& info) {
  ByteReader rest(section);
  while (const auto resource = NextResource(rest)) {
    if (resource->id == ImageResourceId::Resolution) {
      return ParseResolutionInfo(info, resource->data);
    }
  }
  // A section without a resolution is no error.
  return ErrNone;
}

LayerResources ReadImageResources(std::span<const uint8_t> section, PsdDocumentInfo& info) {
  LayerResources layers;
  ByteReader rest(section);
  while (const auto resource = NextResource(rest)) {
    const std::span data = resource->data;
    switch (resource->id) {
      case ImageResourceId::Resolution:
        ParseResolutionInfo(info, data);  // Only the first one has to be sound.
        break;
      case ImageResourceId::AlphaNames:
        CheckAlphaNames(ByteReader(data), info.extraChannels);
        break;
      case ImageResourceId::LayerState:
        // Data too short for the number leave the target as it was, at first 0.
        if (data.size() >= sizeof(uint16_t)) layers.targetLayer = ByteReader(data).U16();
        break;
      case ImageResourceId::LayerGroups:
        // Set even for an empty list, which is thus distinct from a missing one. An odd last byte
        // is not counted.
        layers.groupIdCount = data.size() / sizeof(uint16_t);
        break;
      case ImageResourceId::Iptc:
        ReadIptcResource(data, info);
        break;
      case ImageResourceId::IccProfile:
        info.iccProfile.SetData(data);
        break;
      default:
        break;
    }
  }
  return layers;
}

}  // namespace stratify
