#pragma once

// Passes over the children of records that a reader does not know, which mean nothing to it
// either: the TagDown after such a record, all that stands below it, and the TagUp that closes
// it, so that the records after them keep their level.

#include <cstdint>

#include "native/tags.h"

namespace stratify {

class ChildListSkipper {
 public:
  // Whether the reader passes over `tag`, the next record that it is handed. `knows` tells of a
  // tag whether the reader knows its records.
  template <typename Knows>
  bool PassesOver(NativeTag tag, const Knows& knows) {
    const bool opens = levels_ == 0 && tag == TagDown && !knows(previous_);
    previous_ = tag;
    if (levels_ == 0 && !opens) return false;
    if (tag == TagDown) ++levels_;
    if (tag == TagUp) --levels_;
    return true;
  }

 private:
  NativeTag previous_ = TagUp;
  uint64_t levels_ = 0;  // Open below a record that the reader does not know.
};

}  // namespace stratify
