#pragma once

#include <map>
#include <string>
#include <vector>

#include "psd/text/engine_value.h"

namespace stratify {

// What the handles to one value share. `type` says which fields mean something.
struct ObjContainer {
  std::map<std::string, Obj, std::less<>> members;
  std::vector<Obj> elements;
  std::u16string string;  // Big-endian, behind a byte-order mark.
  double number = 0.0;
  ObjType type = ObjType::Null;
  bool isInteger = false;
  bool flag = false;
};

}  // namespace stratify
