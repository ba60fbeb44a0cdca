#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "tests/support/filter/filter_client.h"

namespace stratify {

// The path of the Stratify.DLL that was built beside the test program.
std::u16string BuiltDllPath();

// The real DLL, loaded from its file while this lives. It has a ConversionDpi of its own.
//   const FilterDll dll;
//   FilterClient client = dll.NewClient();
class FilterDll {
 public:
  explicit FilterDll(const std::u16string& path = BuiltDllPath());

  FilterClient NewClient() const;

  // Calls one of the three exports that take nothing.
  HRESULT Call(const char* name) const;

 private:
  template <typename Function>
  Function Export(const char* name) const;

  std::unique_ptr<std::remove_pointer_t<HMODULE>, CallOnDelete<FreeLibrary>> module_;
};

}  // namespace stratify
