/*
 * Splits the host's zero-separated text into a path and options, and judges the resolution asked
 * for. "a.psd", "silent" and "dpi=300" give that path, no dialog and 300; a later "dpi=" replaces
 * an earlier one.
 */
#include "filter/option_list.h"

#include <algorithm>

#include "common/number_text.h"
#include "filter/export_dialog.h"
#include "platform/unicode.h"

namespace stratify {
namespace {

constexpr std::u16string_view kSilentOption = u"silent";
constexpr std::u16string_view kDpiPrefix = u"dpi=";

std::u16string_view TakeItem(std::u16string_view& rest) {
  const std::u16string_view item = rest.substr(0, rest.find(u'\0'));
  // The last item has no zero unit after it, so the step past one is capped at what is left.
  rest.remove_prefix(std::min(item.size() + 1, rest.size()));
  return item;
}

}  // namespace

OptionList ParseOptionList(std::u16string_view text) {
  OptionList options;
  options.path = TakeItem(text);
  while (!text.empty()) {
    const std::u16string_view option = TakeItem(text);
    if (option == kSilentOption) {
      options.silent = true;
    } else if (option.starts_with(kDpiPrefix)) {
      options.dpi = ParseLeadingDouble(Utf16ToUtf8(option.substr(kDpiPrefix.size()))).value;
    }
  }
  return options;
}

bool AsksForWrongResolution(const OptionList& options) {
  // Written as a negation so that NaN, which fails every comparison, still reaches the dialog's
  // check.
  return options.dpi && !(*options.dpi <= 0) && !IsDialogResolution(*options.dpi);
}

double ResolutionOr(const OptionList& options, double fallback) {
  return options.dpi && *options.dpi > 0 ? *options.dpi : fallback;
}

}  // namespace stratify
