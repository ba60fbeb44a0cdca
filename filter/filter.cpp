/*
 * Answers the host's calls to identify, import and export PSD files, turning exceptions into
 * HRESULTs. An export takes two calls: PrepareExport settles resolution and scope, from the
 * options and, unless the call is silent, a dialog, and hands back an XML configuration; Export
 * then writes the file from the host's stream. Between the two, this object keeps the scope and
 * whether the resolution was refused, while the resolution itself travels in ConversionDpi.
 */
#include "filter/filter.h"

#include <array>
#include <string_view>

#include "common/file_disk.h"
#include "filter/error_reporting.h"
#include "filter/export_configuration.h"
#include "filter/export_dialog.h"
#include "filter/option_list.h"
#include "native/conversion_dpi.h"
#include "psd/format.h"

namespace stratify {
namespace {

constexpr int32_t kPsdScore = 10;

bool HasPsdSignature(const char16_t* path) {
  CFileDisk file(path);
  file.Open(OpenMode::Read);
  // Want of memory says nothing about the file.
  if (file.LastError() == ErrOutOfMemory) throw CBException(ErrOutOfMemory);
  std::array<char, kPsdSignature.size()> start;
  const uint32_t length = file.Read(start.data(), start.size(), kMayFallShort);
  // The view covers only the bytes delivered, so a file shorter than the signature compares
  // unequal and no unset part of `start` is read.
  return std::string_view(start.data(), length) == kPsdSignature;
}

}  // namespace

IUnknown* CFilter::FindInterface(REFIID iid) noexcept {
  // Both bases derive from IUnknown, so the cast must name one. COM tells objects apart by this
  // pointer, so it must be the same at each query.
  if (iid == IID_IUnknown || iid == IID_IKTFilter) return static_cast<IKTFilter*>(this);
  if (iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
  return nullptr;
}

HRESULT CFilter::InterfaceSupportsErrorInfo(REFIID iid) {
  return iid == IID_IKTFilter ? S_OK : S_FALSE;
}

HRESULT CFilter::IdentifyFile(const char16_t* path, int32_t* score) {
  return GuardHostCall([&] {
    if (!score) return E_POINTER;
    *score = 0;
    if (path && HasPsdSignature(path)) *score = kPsdScore;
    return S_OK;
  });
}

HRESULT CFilter::Import(BSTR pathAndOptions, IStream* output, uint32_t) {
  return GuardHostCall([&] {
    if (!pathAndOptions || !output) return E_POINTER;
    const std::unique_ptr<CExporter> exporter = CreateExporter();
    if (!exporter) throw CBException(ErrOutOfMemory);
    if (!exporter->OpenStream(output)) {
      if (exporter->RanOutOfMemory()) throw CBException(ErrOutOfMemory);
      return E_FAIL;
    }
    return ImportPsd(*exporter, BstrView(pathAndOptions));
  });
}

HRESULT CFilter::PrepareExport(BSTR pathAndOptions, BSTR* configuration) {
  return GuardHostCall([&] {
    if (!pathAndOptions || !configuration) return E_POINTER;
    const OptionList options = ParseOptionList(BstrView(pathAndOptions));
    // As on import, a wrong resolution is refused before anything changes, and the export after
    // it refused too.
    resolutionRefused_ = AsksForWrongResolution(options);
    if (resolutionRefused_) return ReportFailure(StringId::WrongDpiValue);
    ConversionDpi() = ResolutionOr(options, kDefaultDpi);

    // A silent call goes by what the dialog would have started with.
    CExportDlg settings;
    settings.dpi = ConversionDpi();
    if (!options.silent && settings.DoModal(ActiveWindow()) != kDialogOk) return S_FALSE;
    // A cancelled dialog never gets here: the scope stays as it was, though ConversionDpi has
    // already been set above.
    cropToVisible_ = settings.visibleOnly;
    ConversionDpi() = settings.dpi;

    *configuration = MakeBstr(BuildExportConfiguration(settings.dpiText)).release();
    return S_OK;
  });
}

HRESULT CFilter::Export(const char16_t* path, IStream* input, uint32_t) {
  return GuardHostCall([&] {
    if (!path || !input) return E_POINTER;
    // The flag outlasts this call: further exports are refused too, until a PrepareExport brings a
    // resolution that is accepted.
    if (resolutionRefused_) return ReportFailure(StringId::WrongDpiValue);
    const std::unique_ptr<CImporter> importer = CreateImporter();
    if (!importer) throw CBException(ErrOutOfMemory);
    if (!importer->OpenStream(input)) {
      if (importer->RanOutOfMemory()) throw CBException(ErrOutOfMemory);
      return E_FAIL;
    }
    return ExportPsd(*importer, path);
  });
}

}  // namespace stratify
