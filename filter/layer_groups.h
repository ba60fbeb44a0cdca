#pragma once

// Native layers know no groups: each carries the path of its groups in its name.

#include <string>
#include <string_view>
#include <vector>

#include "psd/layer_record.h"

namespace stratify {

struct LayerPath {
  std::vector<std::u16string> groups;  // Outermost first.
  std::u16string name;
};

// A backslash ends a group's name, unless it is doubled, which stands for one, or comes last.
LayerPath SplitLayerPath(std::u16string_view path);

// The layers, bottom first, under their own names, with a group end below the members of each group
// and the group's own record above them. Those records have no canvas and no resolution yet.
std::vector<PsdLayerRecord> BuildLayerGroups(std::vector<PsdLayerRecord> layers);

}  // namespace stratify
