/*
 * Turns the group paths in native layer names into the group records of a PSD layer list.
 * BuildLayerGroups walks the layers from the bottom up and remembers the groups of the layer
 * before; wherever the path changes, ChangeGroups appends the records that finish old groups and
 * start new ones.
 */
#include "filter/layer_groups.h"

#include <algorithm>
#include <utility>

namespace stratify {
namespace {

constexpr char16_t kGroupEndName[] = u"</Layer set>";

PsdLayerRecord MakeGroupLayer(std::u16string name, SectionType sectionType) {
  return {.name = std::move(name),
          .opacity = kOpaque,
          .kind = LayerKind::Pixel,
          .sectionType = sectionType,
          .visible = true};
}

// Appends the records that stand between a layer in the groups `below` and the next, in `above`.
void ChangeGroups(const std::vector<std::u16string>& below,
                  const std::vector<std::u16string>& above, std::vector<PsdLayerRecord>& output) {
  // Only the common outer groups stay open. From A\B to A\C one is shared, so B's own record is
  // appended, innermost first if there were more, and then one end marker for C.
  const size_t shared = std::ranges::mismatch(below, above).in1 - below.begin();
  for (size_t level = below.size(); level > shared; --level) {
    output.push_back(MakeGroupLayer(below[level - 1], SectionType::OpenGroup));
  }
  for (size_t level = shared; level < above.size(); ++level) {
    output.push_back(MakeGroupLayer(kGroupEndName, SectionType::GroupEnd));
  }
}

}  // namespace

LayerPath SplitLayerPath(std::u16string_view path) {
  LayerPath split;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != kGroupSeparator || i + 1 == path.size()) {
      split.name += path[i];
    } else if (path[i + 1] == kGroupSeparator) {
      split.name += path[++i];
    } else {
      // The exchange empties the name for the next part, so A\B\\C gives group "A" and name "B\C".
      split.groups.push_back(std::exchange(split.name, {}));
    }
  }
  return split;
}

std::vector<PsdLayerRecord> BuildLayerGroups(std::vector<PsdLayerRecord> layers) {
  std::vector<PsdLayerRecord> output;
  std::vector<std::u16string> groups;
  for (PsdLayerRecord& layer : layers) {
    LayerPath path = SplitLayerPath(layer.name);
    ChangeGroups(groups, path.groups, output);
    groups = std::move(path.groups);
    layer.name = std::move(path.name);
    output.push_back(std::move(layer));
  }
  // An empty path finishes the groups that the top layer leaves open.
  ChangeGroups(groups, {}, output);
  return output;
}

}  // namespace stratify
