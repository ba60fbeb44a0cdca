#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "common/errors.h"
#include "filter/png_decoder.h"
#include "native/child_list_skipper.h"
#include "native/record.h"
#include "platform/com.h"
#include "psd/Type6TextTool/text_builder.h"
#include "psd/layer_record.h"

namespace stratify {

inline constexpr size_t kMaxExportLayers = 1024;

// What an export takes from the host's records.
struct ExportedDocument {
  std::vector<PsdLayerRecord> layers;  // Bottom first, with their group paths in their names.
  std::vector<uint8_t> thumbnail;      // A JPEG file, or empty.
};

// `dpi` rounded. Throws ErrWrongResolution, as a CBException, unless it is one that the settings
// dialog takes, from 12 to 8192.
int32_t WholeResolution(double dpi);

// Collects the document of one export, a record at a time. A resolution record sets ConversionDpi.
class ExportRecordHandler {
 public:
  // Answers S_OK, or a failure that has been reported and after which the reading must stop.
  HRESULT OnNativeRecord(BastionFileRecord& record) noexcept;

  // The last answer of OnNativeRecord.
  HRESULT HandlerResult() const { return handlerResult_; }

  // Once the stream has ended. A story that it left open keeps what it has.
  ExportedDocument TakeDocument();

 private:
  struct BitmapEntry {
    std::optional<PngBitmap> bitmap;
    BErrorCode error = ErrFileRead;  // Why there is none. That matters once a layer shows it.
  };

  void Dispatch(BastionFileRecord& record);
  void OnPageInfo(BastionFileRecord& record);
  void OnLayerDetails(BastionFileRecord& record);
  void OnBitmapPng(BastionFileRecord& record);
  void OnBitmapObject(BastionFileRecord& record);
  void OnFlatTransparency(BastionFileRecord& record);
  void OnTextStory();
  // Whether the records go to the text builder: from a story record of the current layer until
  // the layer has its EngineData.
  bool BuildsText();

  // The layer being filled; null before the first.
  PsdLayerRecord* CurrentLayer();

  ExportedDocument document_;
  int32_t pageWidth_ = 0;  // Pixels.
  int32_t pageHeight_ = 0;
  std::map<int32_t, BitmapEntry> bitmaps_;  // By the number of the record that defined them.
  Type6TextBuilder textBuilder_;
  HRESULT handlerResult_ = S_OK;
  bool bitmapObjectSeen_ = false;   // At the current level.
  bool belowBitmapObject_ = false;  // The records being read are its attributes.
  ChildListSkipper unreadChildren_;
};

// A RecordCallback whose context is an ExportRecordHandler.
int32_t NativeRecordCallback(void* context, BastionFileRecord& record) noexcept;

}  // namespace stratify
