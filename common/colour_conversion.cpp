/*
 * Chooses the colour profiles for a document and converts bitmaps to blue, green, red.
 * SelectIccProfiles combines the embedded profile with built-in ones from the module's resources;
 * a transform made from such a pair goes to ConvertCmykDib or ConvertRgbDib, which fill a new
 * bitmap. Profiles and transforms belong to the ColourContext, which has to outlive their use.
 */
#include "common/colour_conversion.h"

#include "platform/resources.h"

namespace stratify {
namespace {

constexpr const char* kProfileResourceType = "ICM_PROFILE";

std::optional<ColourProfile> OpenBuiltInProfile(ColourContext& context, uint16_t id) {
  PSD_ICCProfile profile;
  if (!LoadIccProfileResource(id, profile)) return std::nullopt;
  // Little CMS copies the bytes it opens a profile from, so the handle may outlive this local
  // buffer.
  return context.OpenProfile(profile.Data());
}

// Null when there is no memory for it.
DibPtr NewBitmapLike(const PackedDib& source, int bitCount) {
  DibPtr target;
  if (AllocateDib(source.Width(), source.Height(), bitCount, target).Check() != ErrNone) {
    return nullptr;
  }
  return target;
}

DibPtr ConvertTo24Bits(const ColourTransform& transform, const PackedDib& source) {
  DibPtr target = NewBitmapLike(source, 24);
  if (!target) return nullptr;
  for (int32_t y = 0; y < source.Height(); ++y) {
    // Row by row, because the padding differs: 5 pixels take 20 bytes at 32 bits, but 15 padded to
    // 16 at 24 bits.
    transform.Apply(source.Row(y).data(), target->Row(y).data(), source.Width());
  }
  return target;
}

}  // namespace

bool LoadIccProfileResource(uint16_t id, PSD_ICCProfile& profile) {
  const ResourceBytes bytes = FindModuleResource(OwnModule(), id, kProfileResourceType);
  if (bytes) profile.SetData(*bytes);
  return bytes.has_value();
}

std::optional<IccProfiles> SelectIccProfiles(ColourContext& context, uint16_t cmykId,
                                             uint16_t outputId, const PSD_ICCProfile& embedded) {
  const std::optional own = context.OpenProfile(embedded.Data());
  const ColourSpace space = own ? own->space : ColourSpace::Other;
  const std::optional cmyk = space == ColourSpace::Cmyk ? own : OpenBuiltInProfile(context, cmykId);
  const std::optional output = OpenBuiltInProfile(context, outputId);
  if (!cmyk || !output) return std::nullopt;
  // An RGB document gets its own rgbInput and the built-in CMYK profile. A CMYK one supplies
  // cmykInput, and rgbInput is then the output profile. Fields may thus share a handle.
  return IccProfiles{*cmyk, space == ColourSpace::Rgb ? *own : *output, *output};
}

DibPtr ConvertCmykDib(const ColourTransform& transform, const PackedDib& source) {
  if (source.BitCount() != 32) throw CBException(ErrInvalidParameter);
  return ConvertTo24Bits(transform, source);
}

DibPtr ConvertRgbDib(const ColourTransform& transform, const PackedDib& source) {
  if (source.BitCount() == 24) return ConvertTo24Bits(transform, source);
  if (source.BitCount() != 32) throw CBException(ErrInvalidParameter);

  DibPtr target = NewBitmapLike(source, 32);
  if (!target) return nullptr;
  const std::span from = source.Pixels();
  const std::span to = target->Pixels();
  for (size_t at = 0; at < from.size(); at += 4) {
    // The transform packs pixels in three bytes, so a longer run would lose step with these
    // four-byte pixels.
    transform.Apply(&from[at], &to[at], 1);
    to[at + 3] = from[at + 3];
  }
  return target;
}

}  // namespace stratify
