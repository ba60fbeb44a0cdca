/*
 * Converts between BlendMode and its four-character key by position in one table, so a change to
 * the enum's order needs the same change there.
 */
#include "psd/blend_mode.h"

#include <algorithm>
#include <iterator>

namespace stratify {
namespace {

// In the order of BlendMode.
constexpr std::string_view kBlendKeys[] = {
    "norm", "dark", "lite", "hue ", "sat ", "colr", "lum ", "mul ", "scrn", "diss", "over",
    "hLit", "sLit", "diff", "div ", "idiv", "smud", "hue ", "sat ", "colr", "lum ",
};

}  // namespace

BErrorCode ParseBlendModeKey(std::string_view key, BlendMode& mode) {
  // The first match wins: "hue " is found at index 3 and read as Hue, never as HostHue at 17.
  const auto* found = std::ranges::find(kBlendKeys, key);
  if (found == std::end(kBlendKeys)) return ErrInvalidPsd;
  mode = static_cast<BlendMode>(found - kBlendKeys);
  return ErrNone;
}

BErrorCode BlendModeToKey(BlendMode mode, std::string_view& key) {
  const auto index = static_cast<uint8_t>(mode);
  if (index >= std::size(kBlendKeys)) return ErrInvalidParameter;
  key = kBlendKeys[index];
  return ErrNone;
}

}  // namespace stratify
