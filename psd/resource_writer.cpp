/*
 * Writes the image resources, each wrapped by WriteResource in a signature, an id, an empty name
 * and a length. WriteImageResources fixes their order and passes a callback for the data, which
 * runs between the blank length and its final value. The thumbnail is optional; the other
 * resources are written for every document. An exception from a callback leaves the section
 * incomplete in the file.
 */
#include "psd/resource_writer.h"

#include <ctime>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/file_memory.h"
#include "common/jpeg_probe.h"
#include "common/length_field.h"
#include "common/packed_dib.h"
#include "platform/numeric.h"
#include "psd/format.h"
#include "psd/text/block_keys.h"

namespace stratify {
namespace {

// The size is given because the text starts with a zero byte, at which a plain literal would end.
constexpr std::string_view kIptcVersion("\0\2", 2);
constexpr uint32_t kThumbnailFormatJpeg = 1;
constexpr uint16_t kInches = 1;

template <typename WriteData>
void WriteResource(vcFile& file, ImageResourceId id, WriteData writeData) {
  file.WriteText(kBlockSignature);
  file.WriteInt16(static_cast<uint16_t>(id), kBigEndian);
  file.WriteZeros(2);  // an empty name and its filler
  // The length leaves out the filler below: 7 bytes of data are stated as 7 and take 8.
  WriteWithLength(file, writeData);
  // The section starts at an even position, as every resource must.
  if (file.Position() % 2 != 0) file.WriteByte(0);
}

// Nothing for empty data.
void WriteIptcDataset(vcFile& file, IptcDataset dataset, std::string_view data,
                      size_t maxSize = PsdDocumentInfo::kMaxShortText) {
  if (data.empty()) return;
  // Cuts to the limit in bytes. The size written below is that of the cut text, so that the two
  // agree.
  data = data.substr(0, maxSize);
  file.WriteInt16(kIptcMarker, kBigEndian);
  file.WriteByte(static_cast<uint8_t>(dataset));
  file.WriteInt16(static_cast<uint16_t>(data.size()), kBigEndian);
  file.WriteText(data);
}

// The local date in eight digits; empty when there is none, or when time_t cannot hold the time, as
// with 32 bits from 2038 on.
std::string IptcDate(int64_t time) {
  // 0 stands for no date. The range check comes before the cast, which could otherwise change the
  // value.
  if (time == 0 || !std::in_range<std::time_t>(time)) return "";
  const auto seconds = static_cast<std::time_t>(time);
  const std::tm* date = std::localtime(&seconds);
  // Nine bytes, as strftime needs room for the terminating zero; it answers 8, the length without
  // it.
  char digits[sizeof "YYYYMMDD"];
  return date ? std::string(digits, std::strftime(digits, std::size(digits), "%Y%m%d", date)) : "";
}

void WriteIptc(vcFile& file, const PsdDocumentInfo& info) {
  // Written even when all the texts are empty, so the resource has at least 2 + 1 + 2 + 2 = 7
  // bytes.
  WriteIptcDataset(file, IptcDataset::RecordVersion, kIptcVersion);
  WriteIptcDataset(file, IptcDataset::Caption, info.caption, PsdDocumentInfo::kMaxCaption);
  WriteIptcDataset(file, IptcDataset::Headline, info.headline);
  WriteIptcDataset(file, IptcDataset::Byline, info.byline);
  WriteIptcDataset(file, IptcDataset::DateCreated, IptcDate(info.creationDate));
  WriteIptcDataset(file, IptcDataset::RightsNotice, info.rightsNotice);
}

void WriteJpegThumbnail(vcFile& file, std::span<const uint8_t> jpeg) {
  CFileMemory source;
  source.Attach(jpeg.data(), jpeg.size());
  // The sizes come from the JPEG data themselves. Data that cannot be parsed throw before the
  // first field is written.
  const JpegHeader header = ReadJpegHeader(source);
  // Rows are counted as if uncompressed and padded to 4: 101 pixels of 3 components take 303
  // bytes, stated as 304.
  const auto rowBytes = static_cast<uint32_t>(AlignTo4(header.width * header.components));

  file.WriteInt32(kThumbnailFormatJpeg, kBigEndian);
  file.WriteInt32(header.width, kBigEndian);
  file.WriteInt32(header.height, kBigEndian);
  file.WriteInt32(rowBytes, kBigEndian);
  file.WriteInt32(rowBytes * header.height, kBigEndian);
  file.WriteInt32(static_cast<uint32_t>(jpeg.size()), kBigEndian);
  file.WriteInt16(static_cast<uint16_t>(header.components * 8), kBigEndian);
  file.WriteInt16(1, kBigEndian);  // planes
  file.WriteBytes(jpeg);
  // The size field above still holds the bare JPEG size. With this filler the data end at an even
  // position, so WriteResource adds none.
  file.WriteZeros(jpeg.size() % 2);  // This resource alone counts its filler as data.
}

void WriteResolution(vcFile& file, const PsdDocumentInfo& info) {
  // The fraction is dropped, so 72.5 is written as 72; a value beyond 16 bits throws.
  const uint16_t dotsPerInch = FitOrThrow(TruncateChecked<uint16_t>(info.resolution));
  // Both axes get the same value. Two times 8 bytes make the 16 that ParseResolutionInfo demands.
  for (int axis = 0; axis < 2; ++axis) {
    file.WriteInt16(dotsPerInch, kBigEndian);
    file.WriteInt16(0, kBigEndian);  // fraction
    file.WriteInt16(PsdDocumentInfo::kPerInch, kBigEndian);
    file.WriteInt16(kInches, kBigEndian);  // the unit in which the size is shown
  }
}

}  // namespace

void WriteImageResources(vcFile& file, const PsdDocumentInfo& info) {
  WriteWithLength(file, [&] {
    WriteResource(file, ImageResourceId::Iptc, [&] { WriteIptc(file, info); });
    // Both the flag and the bytes are needed; otherwise the resource is left out altogether.
    if (info.hasThumbnail && !info.thumbnail.empty()) {
      WriteResource(file, ImageResourceId::Thumbnail,
                    [&] { WriteJpegThumbnail(file, info.thumbnail); });
    }
    WriteResource(file, ImageResourceId::Resolution, [&] { WriteResolution(file, info); });
    WriteResource(file, ImageResourceId::LayerState,
                  [&] { file.WriteInt16(static_cast<uint16_t>(info.targetLayer), kBigEndian); });
    // One group id of 0 for each layer: 3 layers take 6 bytes. Readers can compare this count with
    // the number of layers.
    WriteResource(file, ImageResourceId::LayerGroups,
                  [&] { file.WriteZeros(info.layerCount * sizeof(uint16_t)); });
  });
}

}  // namespace stratify
