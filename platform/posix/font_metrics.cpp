/*
 * With no fonts to measure, a width is reported as zero and a Panose as absent.
 */
#include "platform/font_metrics.h"

namespace stratify {

int32_t MeasureWidthOfM(std::u16string_view, bool, bool) noexcept { return 0; }

std::optional<Panose> ReadFontPanose(std::string_view, int32_t) noexcept { return std::nullopt; }

}  // namespace stratify
