#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "psd/text/engine_value.h"

namespace stratify {

struct DictGenerator {
  size_t count;
  std::function<Obj(size_t index)> dictAt;
};

// What the handles to one value share. `type` says which fields mean something.
struct ObjContainer {
  std::map<std::string, Obj, std::less<>> members;
  std::vector<Obj> elements;
  std::unique_ptr<DictGenerator> generator;
  std::u16string string;  // Big-endian, behind a byte-order mark.
  double number = 0.0;
  ObjType type = ObjType::Null;
  bool isInteger = false;
  bool flag = false;
};

}  // namespace stratify
