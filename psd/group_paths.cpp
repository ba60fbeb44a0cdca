/*
 * Turns the nesting of group records into a path in front of each layer's name. In file order a
 * group's end record comes before its layers and its opening record after them, so the walk runs
 * backwards and meets the opening first. OpenGroups is the stack for that walk, with one path
 * string that grows and shrinks with it.
 */
#include "psd/group_paths.h"

#include <vector>

#include "platform/unicode.h"

namespace stratify {
namespace {

// The groups around the layer being looked at.
class OpenGroups {
 public:
  // The innermost flag is enough, since Open is given one that already includes the outer groups.
  bool Hidden() const { return !groups_.empty() && groups_.back().hidden; }

  // No more of the path than can show in a name, so that deep nesting costs nothing.
  std::u16string Path() const { return path_.substr(0, kMaxLayerNameUnits + 1); }

  void Open(std::u16string_view name, bool hidden) {
    groups_.push_back({path_.size(), hidden});
    path_.append(name).push_back(kGroupSeparator);
  }

  void Close() {
    if (groups_.empty()) return;
    // With A and B open the path is "A\B\"; closing B cuts it to 2 units, "A\".
    path_.resize(groups_.back().pathStart);
    groups_.pop_back();
  }

 private:
  struct Group {
    size_t pathStart;
    bool hidden;
  };

  std::u16string path_;
  std::vector<Group> groups_;
};

}  // namespace

std::u16string EscapeBackslashes(std::u16string_view name) {
  std::u16string escaped;
  for (char16_t unit : name) escaped.append(unit == kGroupSeparator ? 2 : 1, unit);
  return escaped;
}

void BuildLayerGroupPaths(std::span<WorkingLayer> layers) {
  OpenGroups groups;
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    PsdLayerRecord& record = layer->record;
    std::u16string name = EscapeBackslashes(record.name);
    switch (layer->sectionType) {
      case SectionType::GroupEnd:
        groups.Close();
        break;
      case SectionType::OpenGroup:
      case SectionType::ClosedGroup:
        record.hidden |= groups.Hidden();
        groups.Open(name, record.hidden);
        break;
      default:
        record.hidden |= groups.Hidden();
        name = groups.Path() + name;
    }
    record.name = CutUtf16(name, kMaxLayerNameUnits);
  }
}

}  // namespace stratify
