#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace stratify {

enum class ColourSpace { Rgb, Cmyk, Other };

// Valid as long as the context that opened it.
struct ColourProfile {
  void* handle;
  ColourSpace space;
};

// Turns 8-bit pixels into blue, green, red. Valid as long as the context that made it.
class ColourTransform {
 public:
  explicit ColourTransform(void* handle) : handle_(handle) {}

  void Apply(const uint8_t* source, uint8_t* target, uint32_t pixels) const;

 private:
  void* handle_;
};

// One use of Little CMS, apart from any other in the process. It owns all that is made through it.
// When memory runs out it throws std::bad_alloc, and is then only good for being destroyed.
class ColourContext {
 public:
  ColourContext();
  ~ColourContext();

  // Nothing for bytes that are no profile.
  std::optional<ColourProfile> OpenProfile(std::span<const uint8_t> bytes);

  // A perceptual transform: of C, M, Y, K with 0 for no ink when `input` is a CMYK profile, else of
  // blue, green, red. Nothing when the profiles give none.
  std::optional<ColourTransform> MakeTransform(ColourProfile input, ColourProfile output);

  // The library's last error in making or running a transform; empty when there was none.
  std::string_view ErrorText() const;

 private:
  class Library;
  std::unique_ptr<Library> library_;
};

}  // namespace stratify
