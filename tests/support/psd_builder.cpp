/*
 * Builds PSD files by appending big-endian bytes. A LayerBuilder gathers its channel table,
 * channel data, mask and blocks apart, and Record joins all but the channel data.
 * PsdBuilder::Layer copies both at once, so later changes to the layer do not reach the file; it
 * keeps them in two runs because a file holds the records of all layers before their channel data.
 * Values are not checked against each other, which lets a test build files that contradict
 * themselves.
 */
#include "tests/support/psd_builder.h"

#include <cmath>
#include <utility>

namespace stratify {
namespace {

void Append(Bytes& bytes, const Bytes& more) { bytes = std::move(bytes) + more; }

Bytes FilledUp(Bytes bytes, size_t multiple) {
  while (bytes.size() % multiple != 0) bytes.push_back(0);
  return bytes;
}

Bytes PascalString(std::string_view text, size_t multiple) {
  // The length byte counts towards the multiple: "title" takes 6 bytes and is filled up to 8. It
  // holds lengths up to 255.
  return FilledUp(Bytes{static_cast<uint8_t>(text.size())} + BytesOf(text), multiple);
}

Bytes RectBytes(const Rect& rect) {
  return BigEndian32(rect.top) + BigEndian32(rect.left) + BigEndian32(rect.bottom) +
         BigEndian32(rect.right);
}

// Equal neighbours become a repeat, other bytes a literal each.
Bytes Packed(const Bytes& row) {
  Bytes packed;
  for (size_t at = 0, count; at < row.size(); at += count) {
    count = 1;
    while (count < 128 && at + count < row.size() && row[at + count] == row[at]) ++count;
    // PackBits stores a repeat as 1 - count: five equal bytes give FC, and a single one gives 00,
    // a literal of one byte. The limit of 128 gives 81, so 80, which stands for no run, never
    // appears.
    Append(packed, {static_cast<uint8_t>(1 - count), row[at]});
  }
  return packed;
}

}  // namespace

Bytes LengthBlock(const Bytes& data) { return BigEndian32(data.size()) + data; }

Bytes RawData(const std::vector<Bytes>& rows) {
  Bytes data = Hex("0000");
  for (const Bytes& row : rows) Append(data, row);
  return data;
}

Bytes RleData(const std::vector<Bytes>& rows) {
  // Compression 1 has the packed size of every row ahead of all the runs: one row of four equal
  // bytes v gives 0001 0002 FD v.
  Bytes table = Hex("0001");
  Bytes runs;
  for (const Bytes& row : rows) {
    const Bytes packed = Packed(row);
    Append(table, BigEndian16(packed.size()));
    Append(runs, packed);
  }
  return table + runs;
}

LayerBuilder LayerBuilder::Group(std::string_view name) {
  return LayerBuilder(name).Section(SectionType::OpenGroup);
}

LayerBuilder LayerBuilder::GroupEnd() {
  return LayerBuilder("</Layer group>").Section(SectionType::GroupEnd);
}

LayerBuilder& LayerBuilder::At(const Rect& rect) {
  rect_ = rect;
  return *this;
}

LayerBuilder& LayerBuilder::Channel(int16_t id, const Bytes& data, std::optional<uint32_t> length) {
  ++channelCount_;
  // Another length changes the table alone; the data still go in whole. Table and data grow
  // together here, so their order agrees.
  Append(channelTable_, BigEndian16(id) + BigEndian32(length.value_or(data.size())));
  Append(channelData_, data);
  return *this;
}

LayerBuilder& LayerBuilder::Fill(const Bytes& colour) {
  int16_t id = 0;
  // Channel ids count up from 0, so {0, 0, 255} fills channels 0 and 1 with 0 and channel 2 with
  // 255. The size is that of the rectangle at this moment, so At has to come before Fill and
  // Alpha.
  for (uint8_t value : colour) Channel(id++, Flat(value));
  return *this;
}

LayerBuilder& LayerBuilder::Alpha(uint8_t value) {
  return Channel(kTransparencyChannel, Flat(value));
}

LayerBuilder& LayerBuilder::Mask(const Rect& rect, uint8_t defaultColour, const Bytes& data,
                                 uint8_t flags) {
  // Twenty bytes: the rectangle, the colour, the flags and two of filler. A second call replaces
  // them but adds another mask channel.
  mask_ = RectBytes(rect) + Bytes{defaultColour, flags, 0, 0};
  return Channel(kMaskChannel, data);
}

LayerBuilder& LayerBuilder::ShortMask(const Rect& rect, uint8_t defaultColour, const Bytes& data) {
  mask_ = RectBytes(rect) + Bytes{defaultColour};
  return Channel(kMaskChannel, data);
}

LayerBuilder& LayerBuilder::Blend(std::string_view key, std::string_view signature) {
  blend_ = BytesOf(signature) + BytesOf(key);
  return *this;
}

LayerBuilder& LayerBuilder::Opacity(uint8_t opacity) {
  opacity_ = opacity;
  return *this;
}

LayerBuilder& LayerBuilder::Hidden() {
  flags_ |= kLayerFlagHidden;
  return *this;
}

LayerBuilder& LayerBuilder::Block(std::string_view key, const Bytes& data,
                                  std::string_view signature) {
  return ExtraBytes(BytesOf(signature) + BytesOf(key) + LengthBlock(data));
}

LayerBuilder& LayerBuilder::UnicodeName(std::u16string_view name) {
  // Counts UTF-16 units, so a surrogate pair counts as two, and no zero unit follows.
  Bytes data = BigEndian32(name.size());
  for (char16_t unit : name) Append(data, BigEndian16(unit));
  return Block("luni", data);
}

LayerBuilder& LayerBuilder::Section(SectionType type) {
  return Block("lsct", BigEndian32(static_cast<uint32_t>(type)));
}

LayerBuilder& LayerBuilder::ExtraBytes(const Bytes& bytes) {
  Append(blocks_, bytes);
  return *this;
}

Bytes LayerBuilder::Record() const {
  const Bytes blendingRanges = Hex("0000FFFF 0000FFFF");
  // The outer length covers everything from the mask data to the last block. Mask data and
  // blending ranges have lengths of their own, so a layer without a mask still has four zero bytes
  // there.
  return RectBytes(rect_) + BigEndian16(channelCount_) + channelTable_ + blend_ +
         Bytes{opacity_, 0, flags_, 0} +
         LengthBlock(LengthBlock(mask_) + LengthBlock(blendingRanges) + PascalString(name_, 4) +
                     blocks_);
}

Bytes LayerBuilder::Flat(uint8_t value) const {
  return RawData({Bytes(static_cast<size_t>(rect_.Width() * rect_.Height()), value)});
}

PsdBuilder& PsdBuilder::Size(uint32_t width, uint32_t height) {
  width_ = width;
  height_ = height;
  return *this;
}

PsdBuilder& PsdBuilder::Mode(ColourMode mode) {
  mode_ = mode;
  // CMYK gets four channels, other modes from Rgb up three and those below it one. For a different
  // number, call Channels after Mode.
  return Channels(mode == ColourMode::Cmyk ? 4 : mode >= ColourMode::Rgb ? 3 : 1);
}

PsdBuilder& PsdBuilder::Channels(uint16_t count) {
  channels_ = count;
  return *this;
}

PsdBuilder& PsdBuilder::Depth(uint16_t bits) {
  depth_ = bits;
  return *this;
}

PsdBuilder& PsdBuilder::ColourModeData(const Bytes& data) {
  colourModeData_ = data;
  return *this;
}

PsdBuilder& PsdBuilder::Resource(ImageResourceId id, const Bytes& data, std::string_view name) {
  // Name and data are each filled to an even size, but the stored length leaves the filler out:
  // three bytes of data have length 3 and take 8 bytes with it. An empty name takes two zero
  // bytes.
  Append(resources_, BytesOf("8BIM") + BigEndian16(static_cast<uint16_t>(id)) +
                         PascalString(name, 2) + FilledUp(LengthBlock(data), 2));
  return *this;
}

PsdBuilder& PsdBuilder::Resolution(double dpi) {
  // For example, 72 becomes 00480000.
  const auto fixed = static_cast<uint32_t>(std::llround(dpi * 65536));
  const Bytes oneDirection = BigEndian32(fixed) + Hex("0001 0001");
  return Resource(ImageResourceId::Resolution, oneDirection + oneDirection);
}

PsdBuilder& PsdBuilder::Layer(const LayerBuilder& layer) {
  ++layerCount_;
  Append(records_, layer.Record());
  Append(channelData_, layer.ChannelData());
  return *this;
}

Bytes PsdBuilder::LayerInfo() const {
  // The channel data follow in the order of the records, which is how a reader tells whose they
  // are.
  return LengthBlock(BigEndian16(layerCount_) + records_ + channelData_);
}

PsdBuilder& PsdBuilder::LayerSection(const Bytes& section) {
  layerSection_ = section;
  return *this;
}

PsdBuilder& PsdBuilder::Composite(const Bytes& data) {
  composite_ = data;
  return *this;
}

Bytes PsdBuilder::Build() const {
  // The header has 26 bytes, with the height ahead of the width.
  const Bytes header = BytesOf("8BPS") + Hex("0001 000000000000") + BigEndian16(channels_) +
                       BigEndian32(height_) + BigEndian32(width_) + BigEndian16(depth_) +
                       BigEndian16(static_cast<uint16_t>(mode_));
  // Without layers the section is empty and only its zero length is written. With layers, an empty
  // block for the global mask follows them.
  const Bytes layers = layerCount_ == 0 ? Bytes() : LayerInfo() + LengthBlock({});
  // A section that was set wins even when it is empty, and the layers are then left out.
  return header + LengthBlock(colourModeData_) + LengthBlock(resources_) +
         LengthBlock(layerSection_.value_or(layers)) + composite_;
}

}  // namespace stratify
