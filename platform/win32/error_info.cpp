#include "platform/error_info.h"

#include "platform/win32/registrar.h"
#include "platform/win32/registry_key.h"

namespace stratify {
namespace {

using TaskString = std::unique_ptr<OLECHAR, CallOnDelete<CoTaskMemFree>>;

// Where the system finds a ProgID for a class: a manifest of the activation context, or the
// registry.
bool MayHaveProgId(REFCLSID clsid) {
  ACTCTX_SECTION_KEYED_DATA manifest{};
  manifest.cbSize = sizeof manifest;
  if (FindActCtxSectionGuid(0, nullptr, ACTIVATION_CONTEXT_SECTION_COM_SERVER_REDIRECTION, &clsid,
                            &manifest)) {
    return true;
  }
  const std::u16string key = u"CLSID\\" + GuidText(clsid) + u"\\ProgID";
  return OpenRegistryKey(HKEY_CLASSES_ROOT, key.c_str(), KEY_QUERY_VALUE) != nullptr;
}

// Asks the system only where it may have an answer: under Wine, each ProgIDFromCLSID that finds
// none keeps a registry handle open, and a host that imports many files that fail, with the class
// not registered, would run out of them.
TaskString ProgIdOf(REFCLSID clsid) {
  if (!MayHaveProgId(clsid)) return nullptr;
  OLECHAR* progId = nullptr;
  return TaskString(SUCCEEDED(ProgIDFromCLSID(clsid, &progId)) ? progId : nullptr);
}

std::u16string TextOf(IErrorInfo& info, decltype(&IErrorInfo::GetSource) get) {
  BSTR text = nullptr;
  const Bstr owner(SUCCEEDED((info.*get)(&text)) ? text : nullptr);
  return std::u16string(BstrView(owner.get()));
}

}  // namespace

void SetErrorInformation(REFCLSID source, std::u16string_view description) {
  ComPtr<ICreateErrorInfo> builder;
  if (FAILED(CreateErrorInfo(builder.Put()))) return;
  builder->SetGUID(GUID_NULL);
  if (const TaskString progId = ProgIdOf(source)) builder->SetSource(progId.get());
  builder->SetDescription(MakeBstr(description).get());

  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(builder->QueryInterface(IID_IErrorInfo, info.PutVoid()))) {
    SetErrorInfo(0, info.Get());
  }
}

void ClearErrorInformation() noexcept { SetErrorInfo(0, nullptr); }

std::optional<ErrorInformation> TakeErrorInformation() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Put()) != S_OK) return std::nullopt;
  return ErrorInformation{TextOf(*info, &IErrorInfo::GetSource),
                          TextOf(*info, &IErrorInfo::GetDescription)};
}

}  // namespace stratify
