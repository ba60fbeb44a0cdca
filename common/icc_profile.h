#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace stratify {

// The bytes of one ICC profile, or none.
class PSD_ICCProfile {
 public:
  void SetData(std::span<const uint8_t> bytes) { bytes_.assign(bytes.begin(), bytes.end()); }

  std::span<const uint8_t> Data() const { return bytes_; }
  bool IsEmpty() const { return bytes_.empty(); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace stratify
