// The road from a PSD file to the host's record stream.

#include <optional>

#include "filter/error_reporting.h"
#include "filter/export_dialog.h"
#include "filter/filter.h"
#include "filter/import_records.h"
#include "filter/option_list.h"
#include "native/conversion_dpi.h"
#include "platform/files.h"
#include "psd/layer_colours.h"
#include "psd/reader.h"

namespace stratify {
namespace {

// What a document says that was made for the screen, with no size in mind.
constexpr int32_t kNominalScreenDpi = 72;

// When a layer lacks a colour channel, the other layers are imported all the same.
PsdReadResult ReadDocument(std::u16string_view path) {
  PsdReadResult psd = ReadPsdFile(path);
  if (psd.error != ErrInvalidParameter || psd.layers.empty()) ThrowIfError(psd.error);
  return psd;
}

double ChooseResolution(int32_t documentDpi, std::optional<double> option) {
  if (option && *option > 0) return *option;
  return documentDpi > 0 && documentDpi != kNominalScreenDpi ? documentDpi : kDefaultDpi;
}

// False when the user cancels.
bool ConfirmResolution() {
  CExportDlg settings;
  settings.title = LoadFilterString(StringId::ImportSettings);
  settings.showScope = false;
  settings.dpi = ConversionDpi();
  if (settings.DoModal(ActiveWindow()) != kDialogOk) return false;
  ConversionDpi() = settings.dpi;
  return true;
}

void MergeMask(PsdLayerRecord& layer) {
  if (!layer.maskDib) return;
  if (!layer.transparencyDib) {
    ThrowIfError(CreateFilledDib(layer.transparencyDib, layer.placement.Width(),
                                 layer.placement.Height(), 8, kOpaque));
  }
  ThrowIfError(MergeMaskIntoTransparency(layer.transparencyDib.get(), layer.placement,
                                         layer.maskDib.get(), layer.maskRect, layer.maskDefault));
  layer.maskDib.reset();
}

}  // namespace

HRESULT CFilter::ImportPsd(CExporter& exporter, std::u16string_view pathAndOptions) {
  const OptionList options = ParseOptionList(pathAndOptions);
  if (AsksForWrongResolution(options)) return ReportFailure(StringId::WrongDpiValue);
  PsdReadResult psd = ReadDocument(options.path);

  ConversionDpi() = ChooseResolution(psd.layers.front().resolution, options.dpi);
  if (!options.silent && !ConfirmResolution()) return kImportCancelled;

  // Without the built-in profiles a layer keeps its colours, and goes with the document's profile.
  ConvertLayerColours(psd.layers, psd.profile, kCmykProfileId, kSrgbProfileId);
  for (PsdLayerRecord& layer : psd.layers) MergeMask(layer);

  RecordWriter writer(exporter);
  if (!WriteFileHeader(writer)) return ReportErrorString(StringId::HeaderNotWritten);
  WriteDocumentTree(writer, {.name = FileNameOf(options.path), .profile = psd.profile}, psd.layers);
  writer.Write(TagEndOfFile);
  return exporter.Finish() ? S_OK : E_FAIL;
}

}  // namespace stratify
