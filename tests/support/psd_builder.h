#pragma once

// Builds PSD files, sound ones and broken ones:
//   PsdBuilder().Size(4, 4).Layer(LayerBuilder("sky").At({0, 0, 4, 2}).Fill({0, 0, 255})).Build()

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/rect.h"
#include "psd/format.h"
#include "psd/layer_record.h"
#include "tests/support/bytes.h"

namespace stratify {

// `data` behind its 32-bit length.
Bytes LengthBlock(const Bytes& data);

// The data of a channel with these rows; of a composite image with the rows of all its channels.
Bytes RawData(const std::vector<Bytes>& rows);
Bytes RleData(const std::vector<Bytes>& rows);

// One layer record with its channels. It begins empty, visible, opaque and of normal blend.
class LayerBuilder {
 public:
  explicit LayerBuilder(std::string_view name = "layer") : name_(name) {}

  // In a file the end of a group comes first, then what is in it, then the group.
  static LayerBuilder Group(std::string_view name);
  static LayerBuilder GroupEnd();

  LayerBuilder& At(const Rect& rect);
  // The table gives the channel the length of `data` unless it is told another.
  LayerBuilder& Channel(int16_t id, const Bytes& data, std::optional<uint32_t> length = {});

  // Raw 8-bit channels of one value each that fill the rectangle: the colours, the transparency.
  LayerBuilder& Fill(const Bytes& colour);
  LayerBuilder& Alpha(uint8_t value);

  // The mask data and the mask channel.
  LayerBuilder& Mask(const Rect& rect, uint8_t defaultColour, const Bytes& data, uint8_t flags = 0);
  // As older files have it: the mask data end at the default colour.
  LayerBuilder& ShortMask(const Rect& rect, uint8_t defaultColour, const Bytes& data);

  LayerBuilder& Blend(std::string_view key, std::string_view signature = "8BIM");
  LayerBuilder& Opacity(uint8_t opacity);
  LayerBuilder& Hidden();

  // Additional information, in the order given and without filler.
  LayerBuilder& Block(std::string_view key, const Bytes& data, std::string_view signature = "8BIM");
  LayerBuilder& UnicodeName(std::u16string_view name);
  LayerBuilder& Section(SectionType type);
  LayerBuilder& ExtraBytes(const Bytes& bytes);

  Bytes Record() const;
  const Bytes& ChannelData() const { return channelData_; }

 private:
  Bytes Flat(uint8_t value) const;

  std::string name_;
  Rect rect_;
  uint16_t channelCount_ = 0;
  Bytes channelTable_;
  Bytes channelData_;
  Bytes mask_;
  Bytes blend_ = BytesOf("8BIMnorm");
  uint8_t opacity_ = kOpaque;
  uint8_t flags_ = 0;
  Bytes blocks_;
};

// One file. It begins as a single 8-bit RGB pixel without layers.
class PsdBuilder {
 public:
  PsdBuilder& Size(uint32_t width, uint32_t height);
  // Sets the number of channels, too.
  PsdBuilder& Mode(ColourMode mode);
  PsdBuilder& Channels(uint16_t count);
  PsdBuilder& Depth(uint16_t bits);
  PsdBuilder& ColourModeData(const Bytes& data);

  PsdBuilder& Resource(ImageResourceId id, const Bytes& data, std::string_view name = "");
  // Both directions, per inch, as the 16.16 value nearest to `dpi`.
  PsdBuilder& Resolution(double dpi);

  // From the bottom up.
  PsdBuilder& Layer(const LayerBuilder& layer);

  // The layers given so far, as the file holds them, with their length.
  Bytes LayerInfo() const;

  // Takes the place of the layers: the whole layer and mask section, without its length.
  PsdBuilder& LayerSection(const Bytes& section);

  // Without it the composite image is one black pixel, whatever the size.
  PsdBuilder& Composite(const Bytes& data);

  Bytes Build() const;

 private:
  uint32_t width_ = 1;
  uint32_t height_ = 1;
  ColourMode mode_ = ColourMode::Rgb;
  uint16_t channels_ = 3;
  uint16_t depth_ = 8;
  Bytes colourModeData_;
  Bytes resources_;
  uint16_t layerCount_ = 0;
  Bytes records_;
  Bytes channelData_;
  std::optional<Bytes> layerSection_;
  Bytes composite_ = RawData({Bytes(8)});
};

}  // namespace stratify
