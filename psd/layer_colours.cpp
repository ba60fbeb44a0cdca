/*
 * Brings layer bitmaps into the wanted colours in two passes. The first only asks whether any
 * layer needs it, so that no profile is selected for nothing; the second applies at most two
 * shared transforms, one for CMYK and one for RGB. The library's error text is checked after the
 * transforms are made and again after they have run.
 */
#include "psd/layer_colours.h"

#include <algorithm>
#include <utility>

namespace stratify {
namespace {

// This test and IsRgb both fail for a layer without a bitmap, so the loop below can dereference
// `colourDib`.
bool IsCmyk(const PsdLayerRecord& layer) { return layer.colourDib && layer.cmykSource; }

// The colours of an indexed layer stay those of the table, as they do in a flat indexed document,
// which keeps its palette.
bool IsRgb(const PsdLayerRecord& layer) {
  return layer.colourDib && !layer.cmykSource && !layer.indexedSource &&
         layer.colourDib->BitCount() >= 24;
}

void ThrowLibraryError(const ColourContext& context) {
  if (context.ErrorText().empty()) return;
  CBException error(ErrUndefined);
  error.SetMessage(context.ErrorText());
  error.Throw();
}

}  // namespace

bool ConvertLayerColours(std::span<PsdLayerRecord> layers, const PSD_ICCProfile& embedded,
                         uint16_t cmykId, uint16_t outputId) {
  const bool hasCmyk = std::ranges::any_of(layers, IsCmyk);
  const bool hasProfiledRgb = !embedded.IsEmpty() && std::ranges::any_of(layers, IsRgb);
  if (!hasCmyk && !hasProfiledRgb) return true;

  ColourContext context;
  const std::optional profiles = SelectIccProfiles(context, cmykId, outputId, embedded);
  if (!profiles) return false;

  std::optional<ColourTransform> cmyk;
  std::optional<ColourTransform> rgb;
  if (hasCmyk) cmyk = context.MakeTransform(profiles->cmykInput, profiles->rgbInput);
  // With the same profile on both sides there is nothing to convert, and RGB layers stay as they
  // are.
  if (hasProfiledRgb && profiles->rgbInput.handle != profiles->output.handle) {
    rgb = context.MakeTransform(profiles->rgbInput, profiles->output);
  }
  ThrowLibraryError(context);
  if (hasCmyk && !cmyk) return false;

  for (PsdLayerRecord& layer : layers) {
    if (IsCmyk(layer)) {
      if (DibPtr converted = ConvertCmykDib(*cmyk, *layer.colourDib)) {
        layer.colourDib = std::move(converted);
        // Cleared only once the new bitmap is in place, so that the flag keeps telling what
        // `colourDib` holds.
        layer.cmykSource = false;
      }
    } else if (rgb && IsRgb(layer)) {
      if (DibPtr converted = ConvertRgbDib(*rgb, *layer.colourDib)) {
        layer.colourDib = std::move(converted);
      }
    }
  }
  ThrowLibraryError(context);
  return true;
}

}  // namespace stratify
