#include "psd/channel_reader.h"

#include <algorithm>
#include <vector>

#include "common/byte_reader.h"
#include "psd/pack_bits_reader.h"

namespace stratify {
namespace {

constexpr Rect kOnePixel{0, 0, 1, 1};

// Where the channels lie that the document's mode has a use for.
struct LayerChannels {
  std::vector<std::optional<FileSection>> colour{};
  std::optional<FileSection> transparency{};
  std::optional<FileSection> mask{};
};

// The channels of one layer, which `data` holds in the order of `table`.
LayerChannels FindChannels(FileSection data, std::span<const ChannelEntry> table, ColourMode mode) {
  LayerChannels found;
  found.colour.resize(ChannelsForMode(mode));
  for (const ChannelEntry& entry : table) {
    const FileSection channel = data.Slice(entry.length);
    if (mode == ColourMode::Bitmap) {
      if (!found.colour[0]) found.colour[0] = channel;
    } else if (entry.id == kTransparencyChannel) {
      found.transparency = channel;
    } else if (entry.id == kMaskChannel) {
      found.mask = channel;
    } else if (entry.id >= 0 && entry.id < std::ssize(found.colour)) {
      found.colour[entry.id] = channel;
    }
  }
  return found;
}

uint64_t DataLength(std::span<const ChannelEntry> table) {
  uint64_t length = 0;
  for (const ChannelEntry& entry : table) length += entry.length;
  return length;
}

// Some programs list a transparency or a mask and store nothing, or just a compression word.
bool HasSamples(const std::optional<FileSection>& channel) {
  return channel && channel->Remaining() > sizeof(Compression);
}

uint64_t RowTableSize(const PixelLayout& layout) {
  return uint64_t{sizeof(uint16_t)} * layout.Height();
}

}  // namespace

void ChannelReader::ReadLayerChannels(WorkingLayer& layer) {
  // The next layer's data begin where the table says, whatever becomes of this one's.
  const FileSection data = data_;
  data_.Skip(std::min<uint64_t>(DataLength(layer.channels), data_.Remaining()));
  const uint64_t unbackedBefore = unbackedBytes_;
  const BErrorCode error = ErrorCodeOf([&] { ReadLayerBitmaps(data, layer); });
  if (error != ErrNone) {
    unbackedBytes_ = unbackedBefore;  // The layer keeps none of what it claimed.
    throw CBException(error);
  }
}

void ChannelReader::ReadLayerBitmaps(FileSection data, WorkingLayer& layer) {
  const LayerChannels channels = FindChannels(data, layer.channels, header_.mode);
  PsdLayerRecord& record = layer.record;
  const bool maskHasPixels = HasSamples(channels.mask) && !layer.mask.rect.IsEmpty();
  if (maskHasPixels) ParseCompression(FileSection(*channels.mask).U16());
  record.maskDefault = layer.mask.defaultColour;
  if (record.placement.IsEmpty()) return;

  const DibPtr transparency = ReadPlane(channels.transparency, record.placement);
  DibPtr mask;
  if (channels.mask && !layer.mask.switchedOff) {
    record.maskRect = maskHasPixels ? layer.mask.rect : kOnePixel;
    if (maskHasPixels) {
      mask = ReadPlane(channels.mask, record.maskRect);
    } else {
      ThrowIfError(CreateFilledDib(mask, 1, 1, 8, record.maskDefault));
    }
  }
  record.colourDib = ReadColour(channels.colour, record.placement);
  record.transparencyDib = transparency;
  record.maskDib = mask;
}

// A layer of colour indices would keep its colours only where no pixel is partly transparent, so
// the layer is turned into the colours themselves.
DibPtr ChannelReader::ReadColour(std::span<const Channel> channels, const Rect& rect) {
  DibPtr bitmap = ReadBitmap(channels, header_.mode, rect);
  if (header_.mode != ColourMode::Indexed || bitmap->BitCount() != 8) return bitmap;
  FillColourTable(bitmap->ColourTable(), colourModeData_);
  DibPtr colour;
  ThrowIfError(ExpandPaletteDib(colour, *bitmap));
  return colour;
}

DibPtr ChannelReader::ReadBitmap(std::span<const Channel> channels, ColourMode mode,
                                 const Rect& rect) {
  const PixelLayout layout(mode, header_.depth, rect.Width(), rect.Height());
  for (const Channel& channel : channels) {
    if (channel) CheckChannel(*channel, layout);
  }
  if (!std::ranges::all_of(channels, &Channel::has_value)) throw CBException(ErrInvalidParameter);

  DibPtr bitmap = layout.MakeBitmap();
  for (int index = 0; index < layout.Channels(); ++index) {
    FileSection channel = *channels[index];
    DecodeChannel(channel.Read(channel.Remaining()), layout, index, *bitmap);
  }
  return bitmap;
}

DibPtr ChannelReader::ReadPlane(const Channel& channel, const Rect& rect) {
  return HasSamples(channel) ? ReadBitmap({&channel, 1}, ColourMode::Greyscale, rect) : nullptr;
}

// Refuses a channel before any memory is spent on its bitmap.
void ChannelReader::CheckChannel(FileSection channel, const PixelLayout& layout) {
  const uint64_t wanted = layout.FileChannelBytes();
  if (ParseCompression(channel.U16()) == Compression::Raw) return channel.Skip(wanted);

  channel.Skip(RowTableSize(layout));
  unbackedBytes_ += wanted - std::min(wanted, channel.Remaining() * kMaxPackBitsExpansion);
  if (unbackedBytes_ > kMaxUnbackedBytes) throw CBException(ErrInvalidPsd);
}

void DecodeChannel(std::span<const uint8_t> data, const PixelLayout& layout, int channel,
                   PackedDib& bitmap) {
  ByteReader rows(data);
  if (ParseCompression(rows.U16()) == Compression::Raw) {
    for (int32_t y = 0; y < layout.Height(); ++y) {
      layout.StoreRow(rows.Take(layout.FileRowBytes()), channel, y, bitmap);
    }
    return;
  }
  ByteReader rowSizes = rows.Slice(RowTableSize(layout));
  std::vector<uint8_t> row(layout.FileRowBytes());
  for (int32_t y = 0; y < layout.Height(); ++y) {
    DecodePackBits(rows.TakeUpTo(rowSizes.U16()), row);
    layout.StoreRow(row, channel, y, bitmap);
  }
}

}  // namespace stratify
