#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/file_disk.h"
#include "common/icc_profile.h"
#include "psd/layer_record.h"

namespace stratify {

// What the reader or the writer knows about the one document it is working on.
struct PsdDocumentInfo {
  static constexpr size_t kMaxShortText = 255;  // The headline, the by-line, the rights notice.
  static constexpr size_t kMaxCaption = 2047;
  static constexpr size_t kMaxWarnings = 5;
  static constexpr uint32_t kPerInch = 1;

  uint32_t height = 0;
  uint32_t width = 0;

  std::string headline{};
  int64_t creationDate = 0;  // Local noon of that day in seconds since 1970; 0 when not known.
  std::string byline{};
  std::string rightsNotice{};
  std::string caption{};

  double resolution = 0.0;
  uint32_t resolutionUnit = 0;  // kPerInch, or 0 when no resolution is known.

  // For the writer.
  uint16_t depth = 0;  // Bits per pixel.
  uint32_t paletteColours = 0;
  bool greyscale = false;
  uint16_t layerCount = 0;
  uint32_t targetLayer = 0;
  bool hasThumbnail = false;
  std::span<const uint8_t> thumbnail{};  // A JPEG file.
  int32_t transparentIndex = -1;

  uint16_t extraChannels = 0;  // Beyond those of the colour mode.

  // From the reader.
  std::vector<BErrorCode> warnings{};
  PSD_ICCProfile iccProfile{};
};

// Keeps each code once, in the order first raised, as long as there is room.
inline void AddWarning(PsdDocumentInfo& info, BErrorCode code) {
  if (info.warnings.size() < info.kMaxWarnings && std::ranges::count(info.warnings, code) == 0) {
    info.warnings.push_back(code);
  }
}

// What ReadPsdFile and WritePsdFile hand to the document's reader and writer. It owns nothing.
struct PsdFileContext {
  CFileDisk& file;
  std::span<const PsdLayerRecord> layers{};  // For the writer.
  std::span<const uint8_t> thumbnail{};      // For the writer.
};

}  // namespace stratify
