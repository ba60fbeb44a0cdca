#include "platform/error_info.h"

namespace stratify {
namespace {

using TaskString = std::unique_ptr<OLECHAR, CallOnDelete<CoTaskMemFree>>;

TaskString ProgIdOf(REFCLSID clsid) {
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
