#pragma once

#include <cstdint>

#include "filter/identifiers.h"
#include "platform/com.h"

namespace stratify {

// What the host asks of a filter. The order of the methods is the host's.
//
// `pathAndOptions` is a path followed by options, each after a zero unit: "silent" for no dialog,
// and "dpi=" with a number. A failure that has a message leaves it as the thread's COM error
// information; every other outcome leaves none. A null pointer is E_POINTER.
struct IKTFilter : IUnknown {
  // Scores the file: 10 when it can be imported, else 0. A null path counts as an empty one.
  virtual HRESULT STDMETHODCALLTYPE IdentifyFile(const char16_t* path, int32_t* score) = 0;

  // Writes the document as native records. kImportCancelled when the user cancels.
  virtual HRESULT STDMETHODCALLTYPE Import(BSTR pathAndOptions, IStream* output,
                                           uint32_t reserved) = 0;

  // Answers the XML, the caller's to free, that says how to render a document for Export. S_FALSE,
  // with `configuration` untouched, when the user cancels.
  virtual HRESULT STDMETHODCALLTYPE PrepareExport(BSTR pathAndOptions, BSTR* configuration) = 0;

  // Writes the file from the native records that the host has rendered.
  virtual HRESULT STDMETHODCALLTYPE Export(const char16_t* path, IStream* input,
                                           uint32_t reserved) = 0;
};

// The system's error 995, "operation aborted".
inline constexpr HRESULT kImportCancelled = static_cast<HRESULT>(0x800703E3);

}  // namespace stratify
