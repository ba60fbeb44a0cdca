/*
 * Measures fonts through GDI: a font is described, created and selected into a device context, and
 * the answer is read from that context. SelectedFont holds these resources and tests false if a
 * step failed, which ends in 0 or an empty optional.
 */
#include "platform/font_metrics.h"

#include <windows.h>

#include <algorithm>
#include <bit>

namespace stratify {
namespace {

constexpr LONG kMeasuringHeight = 1000;

// A new font, selected into the device context of a window (of the screen, for null).
class SelectedFont {
 public:
  SelectedFont(HWND window, HFONT font)
      : window_(window),
        context_(GetDC(window)),
        font_(font),
        previous_(context_ && font ? SelectObject(context_, font) : nullptr) {}
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;
  ~SelectedFont() {
    // The font has to leave the context first, because GDI does not delete a selected one.
    if (previous_) SelectObject(context_, previous_);
    if (context_) ReleaseDC(window_, context_);
    if (font_) DeleteObject(font_);
  }

  explicit operator bool() const { return previous_ != nullptr; }
  HDC Context() const { return context_; }

 private:
  // Initialised in this order; previous_ comes last because it needs context_.
  HWND window_;
  HDC context_;
  HFONT font_;
  HGDIOBJ previous_;
};

}  // namespace

int32_t MeasureWidthOfM(std::u16string_view face, bool bold, bool italic) noexcept {
  LOGFONTW description = {};
  // Negative asks for an em, not a cell, of 1000 units, so a width of 833 means 0.833 em.
  description.lfHeight = -kMeasuringHeight;
  description.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  description.lfItalic = italic;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfQuality = PROOF_QUALITY;
  // At most 31 units, so that the zeroed array keeps its terminator.
  std::ranges::copy(face.substr(0, LF_FACESIZE - 1), description.lfFaceName);
  const SelectedFont font(nullptr, CreateFontIndirectW(&description));
  if (!font) return 0;

  // Fails for a font that is not TrueType, where the plain width below serves. A and C are
  // negative for overhangs.
  if (ABC widths; GetCharABCWidthsW(font.Context(), L'M', L'M', &widths)) {
    return widths.abcA + widths.abcB + widths.abcC;
  }
  INT width = 0;
  return GetCharWidthW(font.Context(), L'M', L'M', &width) ? width : 0;
}

std::optional<Panose> ReadFontPanose(std::string_view family, int32_t points) noexcept {
  LOGFONTA description = {};
  // Widened first, since -INT32_MIN does not fit in 32 bits.
  description.lfHeight = static_cast<LONG>(-int64_t{points});
  family.copy(description.lfFaceName, LF_FACESIZE - 1);
  const SelectedFont font(GetDesktopWindow(), CreateFontIndirectA(&description));

  OUTLINETEXTMETRICA metrics = {};
  if (!font || GetOutlineTextMetricsA(font.Context(), sizeof metrics, &metrics) == 0) {
    return std::nullopt;
  }
  return std::bit_cast<Panose>(metrics.otmPanoseNumber);
}

}  // namespace stratify
