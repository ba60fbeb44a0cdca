#pragma once

namespace stratify {

// A deleter that calls a C library's function:
//   using Transform = std::unique_ptr<void, CallOnDelete<cmsDeleteTransform>>;
template <auto Free>
struct CallOnDelete {
  template <typename T>
  void operator()(T* resource) const noexcept {
    Free(resource);
  }
};

}  // namespace stratify
