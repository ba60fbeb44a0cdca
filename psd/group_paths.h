#pragma once

#include <span>
#include <string>
#include <string_view>

#include "psd/working_layer.h"

namespace stratify {

// `name` with every backslash doubled.
std::u16string EscapeBackslashes(std::u16string_view name);

// Folds the groups of `layers`, which are in file order, into the records: a name gets its path and
// is cut to kMaxLayerNameUnits, and what lies in a hidden group is hidden. The records that open
// and close a group get no path.
void BuildLayerGroupPaths(std::span<WorkingLayer> layers);

}  // namespace stratify
