#pragma once

// What the reader and the writer both know of the PSD file format.

#include <cstdint>
#include <string_view>

namespace stratify {

inline constexpr std::string_view kPsdSignature = "8BPS";
inline constexpr uint16_t kPsdVersion = 1;
inline constexpr uint32_t kReservedHeaderBytes = 6;

enum class ColourMode : uint16_t { Bitmap, Greyscale, Indexed, Rgb, Cmyk };

inline constexpr uint16_t kRgbChannels = 3;

enum class Compression : uint16_t { Raw, Rle };

enum class ImageResourceId : uint16_t {
  Resolution = 1005,
  AlphaNames = 1006,
  LayerState = 1024,
  LayerGroups = 1026,
  Iptc = 1028,
  Thumbnail = 1036,
  IccProfile = 1039,
};

// Each dataset of the IPTC resource begins with these two bytes, then its number.
inline constexpr uint16_t kIptcMarker = 0x1C02;

enum class IptcDataset : uint8_t {
  RecordVersion = 0,
  DateCreated = 55,
  Byline = 80,
  Headline = 105,
  RightsNotice = 116,
  Caption = 120,
};

// Colour channels count up from 0.
inline constexpr int16_t kTransparencyChannel = -1;
inline constexpr int16_t kMaskChannel = -2;

// One row of a layer record's channel table.
struct ChannelEntry {
  int16_t id = 0;
  uint32_t length = 0;  // With the compression word.
};

inline constexpr uint8_t kLayerFlagHidden = 0x02;

// An additional-information block: signature, key and the length of its data. Some programs fill
// a block up to two or four bytes without counting that in its length.
inline constexpr uint32_t kBlockHeaderSize = 12;
inline constexpr int kMaxBlockFiller = 3;

inline constexpr std::string_view kSectionDividerKey = "lsct";
// Marks the groups nested deeper than six levels, in the layout of 'lsct'.
inline constexpr std::string_view kNestedSectionDividerKey = "lsdk";
inline constexpr std::string_view kUnicodeNameKey = "luni";

}  // namespace stratify
