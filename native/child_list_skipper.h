#pragma once

// Passes over the children of records whose children a reader does not read, which mean nothing
// to it either: the TagDown after such a record, all that stands below it, and the TagUp that
// closes it, so that the records after them keep their level. A further child list right after
// them belongs to no other record, and is passed over too.

#include <cstdint>

#include "native/tags.h"

namespace stratify {

class ChildListSkipper {
 public:
  // Whether the reader passes over `tag`, the next record that it is handed. `reads` tells of a
  // tag whether the reader reads the children of its records.
  template <typename Reads>
  bool PassesOver(NativeTag tag, const Reads& reads) {
    if (levels_ == 0 && (tag != TagDown || reads(previous_))) {
      previous_ = tag;
      return false;
    }
    if (tag == TagDown) ++levels_;
    if (tag == TagUp) --levels_;
    return true;
  }

 private:
  NativeTag previous_ = TagUp;  // The last record that was not passed over.
  uint64_t levels_ = 0;         // Open below a record whose children are not read.
};

}  // namespace stratify
