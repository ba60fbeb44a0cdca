/*
 * Calls the filter through its COM interface and turns each result into an Outcome that tests can
 * compare and print. Path and options travel in one string, and the error message is taken from
 * the thread right after the call.
 */
#include "tests/support/filter/filter_client.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/errors.h"
#include "platform/error_info.h"
#include "platform/unicode.h"

namespace stratify {
namespace {

Bstr JoinOptions(std::u16string_view path, const Options& options) {
  std::u16string text(path);
  // A null character goes before each option, as in `a.psd\0silent`. It is appended by count,
  // since a literal would end at it.
  for (const std::u16string_view option : options) text.append(1, u'\0').append(option);
  return MakeBstr(text);
}

}  // namespace

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
  return stream << "0x" << std::hex << outcome.result << std::dec << ", "
                << outcome.message.value_or("no message");
}

Outcome OutcomeOf(HRESULT result) {
  const auto information = TakeErrorInformation();
  if (!information) return {result};
  return {result, Utf16ToUtf8(information->description)};
}

Outcome FailureWithMessage(uint32_t id) {
  return {DISP_E_EXCEPTION, CBException(static_cast<BErrorCode>(id)).MessageText(OwnModule())};
}

// com_ is declared before filter_, so COM is initialised first and ends after the filter is
// released.
FilterClient::FilterClient(GetClassObjectFunction getClassObject) {
  ComPtr<IClassFactory> factory;
  if (FAILED(getClassObject(CLSID_Filter, IID_IClassFactory, factory.PutVoid())) ||
      FAILED(factory->CreateInstance(nullptr, IID_IKTFilter, filter_.PutVoid()))) {
    throw std::runtime_error("cannot create the filter");
  }
}

int32_t FilterClient::IdentifyFile(const std::u16string& path) {
  // -1 shows up as the score when the call does not set one.
  int32_t score = -1;
  EXPECT_EQ(OutcomeOf(filter_->IdentifyFile(path.c_str(), &score)), Outcome{S_OK});
  return score;
}

Outcome FilterClient::Import(std::u16string_view path, IStream* output, const Options& options) {
  return OutcomeOf(filter_->Import(JoinOptions(path, options).get(), output, 0));
}

Outcome FilterClient::PrepareExport(const Options& options) {
  BSTR text = nullptr;
  const HRESULT result = filter_->PrepareExport(JoinOptions(u"unused.psd", options).get(), &text);
  // Owns the string from here on, also when the call failed, and keeps it alive for the conversion
  // below.
  const Bstr owner(text);
  // Without this, a call that hands back no text would leave the former configuration in place.
  configuration_.reset();
  if (text) configuration_ = Utf16ToUtf8(BstrView(text));
  return OutcomeOf(result);
}

Outcome FilterClient::Export(const std::u16string& path, IStream* input) {
  return OutcomeOf(filter_->Export(path.c_str(), input, 0));
}

}  // namespace stratify
