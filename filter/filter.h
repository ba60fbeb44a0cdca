#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "filter/host_interface.h"
#include "native/exporter.h"
#include "native/importer.h"

namespace stratify {

// The module's one COM class. IUnknown's methods come from platform/com_server.h. Each method of
// IKTFilter runs inside GuardHostCall, so the code below it reports a failure by throwing it.
class CFilter : public ISupportErrorInfo, public IKTFilter {
 public:
  IUnknown* FindInterface(REFIID iid) noexcept;

  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override;

  HRESULT STDMETHODCALLTYPE IdentifyFile(const char16_t* path, int32_t* score) override;
  HRESULT STDMETHODCALLTYPE Import(BSTR pathAndOptions, IStream* output, uint32_t) override;
  HRESULT STDMETHODCALLTYPE PrepareExport(BSTR pathAndOptions, BSTR* configuration) override;
  HRESULT STDMETHODCALLTYPE Export(const char16_t* path, IStream* input, uint32_t) override;

  // Whether an export covers just the visible objects, and not the whole page. Set by the last
  // PrepareExport that was not cancelled.
  bool CropsToVisible() const { return cropToVisible_; }

 private:
  // Writes the PSD file as a whole document to the open `exporter`, and sets ConversionDpi. A
  // failure with a code or a text of the colour library is thrown, any other answered.
  static HRESULT ImportPsd(CExporter& exporter, std::u16string_view pathAndOptions);

  // Reads the records of the open `importer` and writes their layers to a PSD file at `path`. A
  // failure that the record handler has reported, and a page too large for a PSD file, are
  // answered, any other thrown; either way no file is touched.
  HRESULT ExportPsd(CImporter& importer, const std::u16string& path) const;

  bool cropToVisible_ = false;
  // The last PrepareExport asked for a resolution that it refused; an export would otherwise go on
  // at another one than was asked for.
  bool resolutionRefused_ = false;
};

}  // namespace stratify
