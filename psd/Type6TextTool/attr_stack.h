#pragma once

#include <vector>

namespace stratify {

// The attributes in force at each open level of a story. A level starts with those of the level
// around it, and what it sets is forgotten when it closes.
template <typename T>
class AttrStack {
 public:
  const T& Top() const { return levels_.empty() ? base_ : levels_.back(); }
  T& Top() { return levels_.empty() ? base_ : levels_.back(); }

  // Closes all levels; `base` is what holds outside them.
  void Reset(const T& base) {
    levels_.clear();
    base_ = base;
  }

  void Push() { levels_.push_back(Top()); }

  void Pop() {
    if (!levels_.empty()) levels_.pop_back();
  }

 private:
  T base_{};
  std::vector<T> levels_;
};

}  // namespace stratify
